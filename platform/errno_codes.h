#pragma once

namespace platform {

// The file operations whose failures the system's error codes tell apart.
enum class FileAction {
  openForReading,   // a text input file: it must exist
  openForWriting,   // an existing text output file
  openRecord,       // an existing record file, in any of its accesses
  create,           // creating a missing file (record file or text output)
  positionedRead,   // a record read
  positionedWrite,  // a record write
  read,             // a text input transfer
  write,            // a text output transfer or the truncation before it
  close,
  remove,  // deleting a file
};

// The one table from errno values (positive, as in errno) to the system's error
// code numbers (base::ErrorCode values; plain ints since platform sits below
// the errors layer).
//
// For every action: ENAMETOOLONG 64; EIO 57; ENOMEDIUM 71 (drive not ready);
// EMEDIUMTYPE 72; ENXIO/ENODEV 68; EROFS 70 (write-protected); EAGAIN, ETXTBSY
// and EDEADLK 70 (sharing or lock rules); EMFILE/ENFILE 67; EACCES/EPERM/EISDIR 75.
// Then by action: ENOENT 53 and ENOTDIR 76 when opening for reading; ENOENT and
// ENOTDIR 76 for the other opens and creation (the directory part is missing);
// ENOSPC/EDQUOT 67 for opens and creation (no free directory entry), 61 for
// writes, truncation and closing; EFBIG 61 for writes; ESPIPE, EOVERFLOW and
// EINVAL 63 for positioned transfers (positioning refused); anything else gives
// 53 opening for reading or deleting, 67 opening for writing, 57 closing, and 75
// otherwise.
int systemCodeFor(FileAction action, int errnoValue);

}  // namespace platform
