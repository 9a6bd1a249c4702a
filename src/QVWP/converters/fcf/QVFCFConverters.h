#pragma once

// Registers FCF reading and writing ("com.finaldraft.fcf") with a converter registry. A file whose chunks
// stop short is read as far as it goes, with a warning.

class QVConverterRegistry;

inline constexpr const char* QVFCFFileType = "com.finaldraft.fcf";

void registerFCFConverters(QVConverterRegistry& registry);
