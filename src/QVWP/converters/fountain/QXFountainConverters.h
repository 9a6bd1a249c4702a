#pragma once

// Registers Fountain reading and writing ("com.quoteunquoteapps.fountain") with a converter registry.
// The writer writes a screenplay when the text's settings say so ("documentSettings.isScreenplay"), or,
// without that setting, when its style sheet has a "Scene Heading" style; otherwise the novel variant.

class QVConverterRegistry;

inline constexpr const char* QXFountainFileType = "com.quoteunquoteapps.fountain";

void registerFountainConverters(QVConverterRegistry& registry);
