// The list of tables a server names in the reply to a write through one of
// its views: the tables whose cached pages the client drops. Its form: a
// u32 count, then each name as a zero-terminated text (UTF-8 when the
// server supports function 106, else Windows-1252).
#pragma once

#include <string>
#include <vector>

namespace vj {

class CVJBuffer;
class IFoncSupported;

namespace listetables {

// The names from the cursor on; false, *ptab untouched and the cursor put
// back, when the bytes do not hold the count of names they announce.
bool bLitListeTables(CVJBuffer* pclPartie, const IFoncSupported* piPeer, std::vector<std::wstring>* ptab);

}  // namespace listetables
}  // namespace vj
