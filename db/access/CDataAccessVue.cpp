// The language's view functions on an access that is no view: each raises
// 72119 with its own place.
#include "db/access/CDataAccess.h"
#include "db/module/ErreursQB.h"
#include "util/platform/CAUString.h"

namespace vj {

namespace {
constexpr unsigned int kVUE_FICHIER = 27;
constexpr unsigned int kVUE_ERREUR = 72119;
}  // namespace

void CDataAccess::xHCreeVue(ITTableau<_stITEMNAMEORDERED>& /*tabTri*/, const wchar_t* /*pszCondition*/,
                            int /*nMode*/, u32 /*nParametre*/) {
  xThrowError(kVUE_FICHIER, 29, kVUE_ERREUR);
}

void CDataAccess::xHCreeVue(const CAUStringManip& /*clVue*/, const CAUStringManip& /*clSource*/,
                            const wchar_t* /*pszTri*/, const wchar_t* /*pszCondition*/) {
  xThrowError(kVUE_FICHIER, 8, kVUE_ERREUR);
}

// The text is viewed, not copied, and goes to the form the kinds override.
void CDataAccess::xHExecuteVue(const wchar_t* pszVue) { xHExecuteVue(CAUStringManip(pszVue)); }

void CDataAccess::xHExecuteVue(const CAUStringManip& /*clSource*/) { xThrowError(kVUE_FICHIER, 9, kVUE_ERREUR); }

void CDataAccess::xHFusionneVue(CDataAccess* /*pclPremier*/, CDataAccess* /*pclSecond*/, int /*eOperation*/) {
  xThrowError(kVUE_FICHIER, 27, kVUE_ERREUR);
}

void CDataAccess::xHVueVersFichier() { xThrowError(kVUE_FICHIER, 10, kVUE_ERREUR); }
void CDataAccess::xHTrieVue(const wchar_t* /*pszTri*/) { xThrowError(kVUE_FICHIER, 11, kVUE_ERREUR); }
void CDataAccess::xHEffaceVueIndex() { xThrowError(kVUE_FICHIER, 12, kVUE_ERREUR); }
void CDataAccess::xHDetruitVue() { xThrowError(kVUE_FICHIER, 13, kVUE_ERREUR); }
void CDataAccess::xHEffaceVue() { xThrowError(kVUE_FICHIER, 14, kVUE_ERREUR); }

}  // namespace vj
