#pragma once

#include <string_view>

#include "files/list_record.h"
#include "files/open_file_table.h"
#include "platform/files/host_files.h"

namespace files {

// Record access with records of 96 bytes. Every failure raises its ErrorCode.
//
// Each read or write is one positioned transfer of exactly 96 bytes between the
// file and the caller's record: nothing is buffered, the file size is never asked.
// Record numbers are rounded to the nearest whole number (a half to the even
// one) and must lie in 1 to 2147483647 with their position in 32 bits
// (badRecordNumber).

// Opens read-write, else write-only, else read-only; creates a missing file;
// never empties one.
void openRecordFile(OpenFileTable& table, std::string_view name, FileNumber number);
// A short read fills the rest of the record with NUL bytes and sets the end flag.
void readRecord(OpenFileTable& table, FileNumber number, double recordNumber, ListRecord& record);
// Never shortens the file.
void writeRecord(OpenFileTable& table, FileNumber number, double recordNumber,
                 const ListRecord& record);
// The end flag: set by a read that came short, cleared by a full read or a write.
bool recordFileAtEnd(OpenFileTable& table, FileNumber number);

// For guarding a rewrite. What the open record file is (identity, size, time of
// its last change), as the host sees it through the open handle.
platform::FileInfo recordFileInfo(OpenFileTable& table, FileNumber number);
// Whether the host let the record file be opened for writing.
bool recordFileWritable(OpenFileTable& table, FileNumber number);
// Makes every record written so far durable on the disk.
void syncRecordFile(OpenFileTable& table, FileNumber number);

}  // namespace files
