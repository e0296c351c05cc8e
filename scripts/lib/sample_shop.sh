# Sourced, from the project's root, by the scripts that run against the
# sample shop of the default build. `start_sample_shop FILE` starts it on
# loopback and waits until it has written its routing options to FILE;
# `end_processes PID...` ends each process named (the shop's is $shop_pid)
# and waits for it, passing over empty names.
shop_pid=""

start_sample_shop() {
  build/default/sample_shop/ganvor-sample-shop "$1" &
  shop_pid=$!
  for _ in $(seq 100); do [ -f "$1" ] && break; sleep 0.1; done
  [ -f "$1" ] || { echo "the sample shop did not start" >&2; return 1; }
}

end_processes() {
  local pid
  for pid in "$@"; do
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  done
}
