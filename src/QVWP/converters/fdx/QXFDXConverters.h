#pragma once

// Registers FDX reading and writing ("com.finaldraft.fdx") with a converter registry.

class QVConverterRegistry;

inline constexpr const char* QXFDXFileType = "com.finaldraft.fdx";

void registerFDXConverters(QVConverterRegistry& registry);
