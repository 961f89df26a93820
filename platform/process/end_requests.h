#pragma once

namespace platform {

// A request to end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) ends it at
// once, through the front end's handler, unless the program has said that it
// carries requests out itself (carryOutEndRequests): then the handler only
// notes the request, and the program takes it at its next check point (between
// two records of a pass, at a prompt, around a command), puts its files in
// order and ends as the request asks (endAsSignalled). Should it not come to
// a check point within a few seconds (a system call that does not come back),
// the request acts at once after all, as it would have without this.

// From now on, requests are noted for the program to carry out.
void carryOutEndRequests() noexcept;
bool endRequestsCarriedOut() noexcept;

// For signal handlers (async-signal-safe): notes `signalNumber` as the request
// unless one is noted already, and starts the watch on the program (SIGALRM
// after the seconds it has, which the front end's handler takes as the
// request acting at once).
void noteEndRequest(int signalNumber) noexcept;

// The request noted, or 0 when none has come.
int endRequestNoted() noexcept;

// Ends the process as `signalNumber` ends it by default (the shell then sees
// that signal), whatever handler or mask is in force; returns only when that
// signal does not end a process.
void endAsSignalled(int signalNumber);

}  // namespace platform
