// The export of an analysis's tables as the declarations of another
// language, appended to a file.
#include "db/analysis/CAnalysis.h"
#include "db/tablemanager/CTableManager.h"
#include "util/files/CDiskFile.h"

namespace vj {

void CTableManager::xExLang_CreateStructures(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                             const wchar_t* pszMotDePasse, int eLangage, signed char bCasse) {
  // A missing name is an empty one, which neither layer opens.
  CAnalysis clAnalyse;
  clAnalyse.xOpen(pszAnalyse != nullptr ? pszAnalyse : L"", pszMotDePasse, nullptr, nullptr);
  CDiskFile clFichier;
  clFichier.xOpen(pszFichier != nullptr ? pszFichier : L"", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN, nullptr);
  // Both are let go by their destructors, on an error too.
  clFichier.xSeek(0, IXStream::SEEK_FIN);
  clAnalyse.xExLang_CreateStructures(&clFichier, eLangage, bCasse);
}

}  // namespace vj
