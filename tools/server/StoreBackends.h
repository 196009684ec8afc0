#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tools/server/RecordStore.h"

// The backends behind openRecordStore.
std::unique_ptr<RecordStore> openSqliteStore(const std::filesystem::path& folder, int retainDays);
std::unique_ptr<RecordStore> openPostgresStore(const std::string& url, int retainDays);

// Records received before this time (milliseconds since 1970) are past the retention.
int64_t retentionCutoffMs(int retainDays);
