// The plain GET that fetches pages and pictures, one at a time or through the
// connection pool: its request, and the response a finished transfer makes.
// Private to the web folder.
#pragma once

#include <string>
#include <string_view>

#include "web/fetch.h"
#include "web/transfer.h"

namespace ganvor::web_detail {

// Sets the request up on the transfer; the reason when the address cannot
// be fetched, empty when it can.
std::string setUpPlainGet(Transfer& transfer, std::string_view address, const FetchLimits& limits);

FetchResponse responseOf(Transfer& transfer, bool completed);

FetchResponse failedFetch(std::string_view reason, FailureKind kind);

}  // namespace ganvor::web_detail
