#pragma once

// The named style sheets a project's texts share while it is open: every read of a native text passes
// this cache along, so texts whose heads are the same read their office:styles once
// (QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h).

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h"

class ProjectStylesheets : public QuorvelDocumentComponent {
public:
    const qv::Ref<ODFStylesheetCache>& cache() const { return m_cache; }

private:
    qv::Ref<ODFStylesheetCache> m_cache = qv::make<ODFStylesheetCache>();
};
