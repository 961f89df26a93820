#pragma once

#include <string_view>

#include "files/list_record.h"
#include "files/open_file_table.h"

namespace files {

// Record access with records of 96 bytes. Every failure raises its ErrorCode.
void openRecordFile(OpenFileTable& table, std::string_view name, FileNumber number);
void readRecord(OpenFileTable& table, FileNumber number, double recordNumber, ListRecord& record);
void writeRecord(OpenFileTable& table, FileNumber number, double recordNumber,
                 const ListRecord& record);
bool recordFileAtEnd(OpenFileTable& table, FileNumber number);

}  // namespace files
