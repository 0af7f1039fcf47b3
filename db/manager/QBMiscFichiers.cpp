/*
 * Recognises an old data file by its first five bytes.
 */
#include "db/manager/QBMiscFichiers.h"

#include <cstdio>

#include "util/files/CDiskFileNoms.h"

namespace vj {

bool QBMISC_bVornix5File(const wchar_t* pszChemin) {
  if (pszChemin == nullptr || *pszChemin == 0) return false;
  std::FILE* f = CDiskFileNoms::Unix_fopen(pszChemin, "rb");
  if (f == nullptr) return false;
  unsigned char aby[5] = {};
  const std::size_t n = std::fread(aby, 1, sizeof(aby), f);
  std::fclose(f);
  // A file shorter than five bytes fails on the count; the third and fourth bytes are not
  // examined.
  return n == sizeof(aby) && (aby[0] == '*' || aby[0] == 'R') && (aby[1] == '0' || aby[1] == '1') && aby[4] == '!';
}

}  // namespace vj
