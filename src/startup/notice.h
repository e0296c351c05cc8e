// The start-up notice check: the deployer's notice page decides whether the
// program may run, must send the user to a newer version, or opens a popup.
// Without a window: both front ends show its outcome their own way.
#pragma once

#include "text/text.h"

namespace ganvor {

struct NoticeDecision {
  enum class Outcome {
    refuse,        // no readable version: the message, then the end
    newerVersion,  // the hint as message, the download address, then the end
    goOn,          // the popup address when the flag asks for it, then work
  };
  Outcome outcome = Outcome::refuse;
  Text message;  // GB18030, a superset of code page 936
  Text address;  // the download or popup address; empty: nothing to open
};

// Reads the fields of a notice page body as it came from the web (UTF-8).
NoticeDecision readNotice(const Bytes& body);

// How a front end shows what the notice page decides; every text GB18030.
class NoticeShow {
 public:
  virtual ~NoticeShow() = default;
  virtual void message(const Text& text) = 0;
  virtual void downloadAddress(const Text& address) = 0;
  virtual void popupAddress(const Text& address) = 0;
};

// The notice check with its outcome shown, the same for both front ends:
// false when the notice page ends the program.
bool passNoticeCheck(NoticeShow& show);

}  // namespace ganvor
