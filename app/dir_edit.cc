/*
 * Lets the user edit the DIR file as UTF-8 text and puts the result back in code page 437. editDir
 * reads the listing, prepares the replacement, hands a private text copy to the editor, converts
 * what was saved and swaps the file in under the listing's lock. The DIR file is not touched
 * before that last step. The text copy is removed when the editor failed, nothing changed or the
 * swap succeeded; when saved work could not be put back it is kept and the message names it.
 */
#include "app/dir_edit.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "app/command_line.h"
#include "cp437/cp437_glyphs.h"
#include "dirfile/edited_dir_text.h"
#include "listing/dir_file_lock.h"
#include "platform/files/private_file.h"
#include "platform/files/replacing_file.h"
#include "platform/process/foreground_command.h"

namespace app {
namespace {

// Another file took the DIR file's place while the editor was open.
class DirWasReplaced : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// At least four digits, as Unicode is usually written: the euro sign gives U+20AC. Eight digits,
// the most an unsigned of 32 bits needs, still fit in the 16 bytes.
std::string characterName(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

// `editedText` is not the text but the end of the message, which tells where the text is kept.
std::string refusal(const dirfile::EditedDir& edited, const std::string& editedText) {
  std::string where =
      "line " + std::to_string(edited.line) + ", column " + std::to_string(edited.column) + ": ";
  // For broken UTF-8 `character` holds the offending byte, so it is shown as a number such as
  // 0xFF; there is no character to print.
  if (edited.problem == cp437::Utf8Problem::invalidUtf8) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(edited.character));
    where += std::string("the byte ") + byte + " is not UTF-8";
  } else {
    std::string glyph;
    cp437::appendUtf8(glyph, edited.character);
    where += "'" + glyph + "' (" + characterName(edited.character) +
             ") is not a character of code page 437";
  }
  return where + editedText;
}

// Follows the editor's name in a message, for example "was ended by signal 15".
std::string endText(const platform::CommandEnd& end) {
  if (end.endingSignal) return "was ended by signal " + std::to_string(*end.endingSignal);
  if (end.exitStatus) return "ended with status " + std::to_string(*end.exitStatus);
  return "could not be waited for";
}

// The DIR file must be one this user may write, as the listing requires.
void requireWritable(OpenDirFile& file, platform::HostFiles& host) {
  // Opened just to ask the system for permission, then closed. A rename needs write access to the
  // directory and not to the file, so the replacement alone would not notice a read-only DIR file.
  const platform::HandleResult writable =
      host.openExisting(file.path(), platform::FileAccess::writeOnly, platform::LinkRule::refuse);
  if (!writable.ok()) throw FileFailure(failureText(printable(file.name()), writable.status()));
  host.close(writable.value());
}

}  // namespace

// A variable that is empty or holds just blanks counts as unset. The value is returned whole,
// since it is run as a shell command and may carry options. When no program is found "vi" is
// returned all the same, and the failed start is then reported with that name.
std::string editorCommand() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && std::string_view(value).find_first_not_of(" \t") != std::string::npos) {
      return value;
    }
  }
  for (const char* program : {"sensible-editor", "editor", "vi"}) {
    if (platform::programOnPath(program)) return program;
  }
  return "vi";
}

EditOutcome editDir(OpenDirFile& file, platform::HostFiles& host) {
  const std::string name = printable(file.name());
  // These bytes serve three times: as the source of the editor's text, as the model for lines not
  // changed, and to tell whether anything changed.
  const std::string bytes = file.readAll();
  requireWritable(file, host);
  // Made before the editor starts, so that a DIR file that cannot be
  // replaced (a link, a directory it stands in that is read-only) is told
  // at once.
  platform::ReplacingFile replacement(host, file.path());
  requireReplacing(name, replacement, replacement.open());
  std::string textPath;
  const platform::HostStatus written = platform::writePrivateFile(
      host, "readfil5-dir", "txt", dirfile::editableText(bytes), textPath);
  if (!written.ok()) {
    return {1, "readfil5-dir: " +
                   failureText("cannot make the text for the editor in the temporary directory",
                               written) +
                   "; " + name + " was left as it was\n"};
  }
  // Starts with "; " so that it can follow a reason. The branch for HeldByReadfil5 cuts it at ",
  // and", so that wording must stay.
  const std::string kept =
      "; " + name + " was left as it was, and the edited text is kept in " + textPath + "\n";
  const auto discardText = [&] { host.unlink(textPath); };

  const std::string editor = editorCommand();
  const platform::CommandEnd end = platform::runShellCommand(editor, {textPath});
  if (!end.started) {
    discardText();
    return {1, "readfil5-dir: the editor '" + printable(editor) +
                   "' could not be started: " + platform::systemErrorText(end.startErrno) + "\n"};
  }
  // An editor that ends badly counts as an edit given up: the text goes, even if something was
  // saved in it.
  if (!end.succeeded()) {
    discardText();
    return {1, "readfil5-dir: the editor '" + printable(editor) + "' " + endText(end) + "; " +
                   name + " was left as it was\n"};
  }
  std::string editedText;
  if (const platform::HostStatus read = platform::readWholeFile(host, textPath, editedText);
      !read.ok()) {
    // The text is not removed here, as it may hold the user's work.
    return {1, "readfil5-dir: " + failureText("cannot read " + textPath, read) + "; " + name +
                   " was left as it was\n"};
  }
  const dirfile::EditedDir edited = dirfile::editedDirBytes(bytes, editedText);
  if (edited.problem != cp437::Utf8Problem::none) {
    return {1, "readfil5-dir: " + refusal(edited, kept)};
  }
  // Compared after conversion, so saving without a change leaves the file and its times alone.
  if (edited.bytes == bytes) {
    discardText();
    return {0, "readfil5-dir: nothing changed; " + name + " was left as it was\n"};
  }
  try {
    platform::HostStatus replaced = replacement.write(edited.bytes);
    // Declared outside the function given to commit, so that the lock outlives the check and still
    // holds during the rename. Inside, it would be let go as soon as the check returned.
    listing::DirFileLock lock(host);
    if (replaced.ok()) {
      replaced = replacement.commit([&] {
        // Under the DIR file's lock, so that no listing takes its place
        // between this look and the rename.
        if (lock.take(file.path(), kReadfil5Wait) == listing::DirFileLock::Outcome::heldByAnother) {
          // Throwing is how the check stops the commit; the handlers below turn it into a message.
          throw HeldByReadfil5(name);
        }
        // The file now at the path is compared with what was recorded for the opened one. A path
        // that can no longer be looked up counts as replaced too.
        platform::FileInfo now;
        if (!host.pathInfo(file.path(), now).ok() ||
            !platform::sameUnchangedFile(now, file.info())) {
          throw DirWasReplaced(name);
        }
      });
    }
    if (!replaced.ok()) {
      return {1, "readfil5-dir: " + replacingFailureText(name, replacement, replaced) + kept};
    }
  } catch (const HeldByReadfil5&) {
    // The cut leaves ", and the edited text is kept in ..." and drops "was left as it was", which
    // would not hold while readfil5 is writing a new listing.
    return {1, "readfil5-dir: readfil5 is writing a new listing in the place of " + name +
                   ", which was not replaced" + kept.substr(kept.find(", and"))};
  } catch (const DirWasReplaced&) {
    return {1, "readfil5-dir: " + name +
                   " was replaced while the editor was open (by a new listing?) and was not "
                   "overwritten; the edited text is kept in " +
                   textPath + "\n"};
  } catch (const std::exception& failure) {
    return {1, std::string("readfil5-dir: ") + failure.what() + kept};
  }
  // Reached just when the new file stands in place, so the text is no longer needed. Success
  // prints nothing.
  discardText();
  return {0, ""};
}

}  // namespace app
