// The user errors of the XML and JSON component (component 4), reached
// through its module information (gstMyModuleInfo4).
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

// A JSON text that does not parse: offset in bytes, reason.
inline constexpr unsigned int ERR_JSON_INVALIDE = 4001;
// An XML document that does not parse: line, column, reason.
inline constexpr unsigned int ERR_XML_INVALIDE = 4002;
// Memory ran out.
inline constexpr unsigned int ERR_XML_MEMOIRE = 4003;
// A document file that cannot be read: its path.
inline constexpr unsigned int ERR_XML_FICHIER = 4004;

// An XPath expression that does not compile: the expression, the reason.
inline constexpr unsigned int ERR_XML_CHEMIN = 4005;
// An XPath expression whose evaluation failed: the expression, the reason.
inline constexpr unsigned int ERR_XML_EVALUATION = 4006;

inline constexpr std::size_t kNB_ERRORDEF4 = 6;
extern const STErrorDef gstErrorDef4[kNB_ERRORDEF4];

}  // namespace vj
