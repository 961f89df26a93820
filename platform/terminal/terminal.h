#pragma once

#include <chrono>
#include <optional>

#include "keys/key.h"
#include "platform/terminal/screen_image.h"

namespace platform {

// What a front end presents from: the screen model, which builds its image only
// when it is asked for one.
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  virtual const ScreenImage& image() const = 0;
};

// A front end: it presents the console's screen model and delivers keys. The
// program never touches the real terminal any other way.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // True when standard input and standard output are both terminals (neither is
  // redirected) and the screen shows there: the endings after a break or a
  // fatal report then wait for a key.
  virtual bool interactive() const = 0;

  // The model changed: a signal, cheap to give on every change. The front end
  // takes the image from `source` only when a frame is due (a few dozen frames
  // a second at most); a batch front end ignores it.
  virtual void changed(const ScreenSource& source) = 0;

  // Present the model now: before the program waits for a key, runs a command
  // or ends.
  virtual void present(const ScreenImage& screen) = 0;

  virtual void bell() = 0;

  // Waits for the next key and takes it. A batch front end whose input has run
  // out delivers Ctrl+C (character 3). A request to end the program ends the
  // wait with a key that does nothing (see endRequest).
  virtual keys::Key waitKey() = 0;

  // The next key if one is already waiting, without taking it and without waiting.
  virtual std::optional<keys::Key> peekKey() = 0;

  // Throws away every key that is waiting.
  virtual void discardKeys() = 0;

  virtual void pause(std::chrono::milliseconds duration) = 0;

  // The program waits for keys at a prompt (true), or works (false). While it
  // works, the interrupt key of a terminal (Ctrl+C) asks it to end, as SIGINT
  // does; at a prompt that key is a key, and breaks off the prompt.
  virtual void readKeys(bool /*reading*/) {}

  // The request to end the program that has come (its signal number), or 0.
  // The program takes it at its check points (see end_requests.h); waitKey
  // then delivers a key that does nothing.
  virtual int endRequest() const { return 0; }

  // The program ends: restore the terminal and leave `screen` in view (an
  // interactive front end), or write it to standard output (batch).
  virtual void finish(const ScreenImage& screen) = 0;

  // After finish: the system's error number (an errno value) of a write of
  // the final screen that failed, such as to a full or closed standard output;
  // 0 when it went out, or when the front end writes none.
  virtual int outputFailure() const { return 0; }
};

}  // namespace platform
