/*
 * Reads a packed library list in one forward pass: the header is checked first, then each entry is
 * decoded into a fresh STEntreeListeDLL and given to the callback before the next one is read.
 * Entries already handed over therefore stand even when a later one proves damaged, so a caller
 * must be ready for a false answer after some callbacks.
 */
#include "vm/components/ListeDLL.h"

#include <cstring>

#include "util/strings/StringConvert.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

namespace {

constexpr wchar_t kDEBUG_ENTETE[] = L"En-tete de la liste des DLLs invalide";
constexpr wchar_t kDEBUG_VERSION[] = L"Version de la liste des DLLs invalide";
constexpr wchar_t kDEBUG_ENDOMMAGEE[] = L"Liste des DLLs tronquee";
constexpr u16 kFLAG_UTF8 = 0x1;

u16 nLitU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// Answers false in every case, so a failed check can record its error and leave in one return; a
// null pclErreur only skips the recording.
bool bErreur(CXError* pclErreur, unsigned int nErreur, const wchar_t* pszDebug) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
    pclErreur->AddDebugMessageNoFormat(pszDebug);
  }
  return false;
}

}  // namespace

bool bLitListeDLL(const void* pListe, std::size_t nTaille, const std::function<bool(const STEntreeListeDLL&)>& pfnEntree,
                  CXError* pclErreur) {
  if (pListe == nullptr) return false;
  const auto* p = static_cast<const u8*>(pListe);
  if (nTaille < kLISTE_DLL_TAILLE_ENTETE || std::memcmp(p, kLISTE_DLL_ENTETE, kLISTE_DLL_TAILLE_ENTETE) != 0) {
    return bErreur(pclErreur, ERR_VM_LISTE_DLL_ENTETE, kDEBUG_ENTETE);
  }
  if (nTaille < kLISTE_DLL_DEBUT) return bErreur(pclErreur, ERR_VM_INTERNE, kDEBUG_ENDOMMAGEE);
  const u16 nVersion = nLitU16(p + 14);
  if (nVersion < kLISTE_DLL_VERSION_MIN || nVersion > kLISTE_DLL_VERSION_MAX) {
    return bErreur(pclErreur, ERR_VM_LISTE_DLL_VERSION, kDEBUG_VERSION);
  }
  const int nCodePage = (nLitU16(p + 16) & kFLAG_UTF8) != 0 ? 65001 : 1252;
  // Bytes that follow the name's NUL: 4 for version 0x5800, 8 for 0x5801 to 0x5900, 12 for 0x5901.
  const std::size_t nQueue = 4 + (nVersion > 0x5800 ? 4 : 0) + (nVersion > 0x5900 ? 4 : 0);
  std::size_t n = kLISTE_DLL_DEBUT;
  for (;;) {
    if (n >= nTaille) return bErreur(pclErreur, ERR_VM_INTERNE, kDEBUG_ENDOMMAGEE);
    STEntreeListeDLL st;
    st.nFlags = p[n++];
    // The end mark needs no name or numbers behind it, and bytes after it are ignored.
    if ((st.nFlags & kLISTE_DLL_FIN) != 0) return true;
    const void* pNul = std::memchr(p + n, 0, nTaille - n);
    if (pNul == nullptr) return bErreur(pclErreur, ERR_VM_INTERNE, kDEBUG_ENDOMMAGEE);
    const std::size_t nNom = static_cast<const u8*>(pNul) - (p + n);
    // The NUL was found inside the data, so this subtraction cannot wrap below zero; it gives the
    // bytes left for the numbers.
    if (nNom > kLISTE_DLL_NOM_MAX || nTaille - n - nNom - 1 < nQueue) {
      return bErreur(pclErreur, ERR_VM_INTERNE, kDEBUG_ENDOMMAGEE);
    }
    if (nNom > 0) {
      wchar_t* psz = nullptr;
      int nLongueur = 0;
      if (!STR_CharToWChar_AnyCodepage(reinterpret_cast<const char*>(p + n), static_cast<int>(nNom), 0, &psz,
                                       &nLongueur, nCodePage)) {
        return bErreur(pclErreur, ERR_VM_INTERNE, kDEBUG_ENDOMMAGEE);
      }
      st.sNom.assign(psz, nLongueur);
      std::free(psz);
    }
    n += nNom + 1;
    st.nLibrairie = nLitU16(p + n);
    st.nComposante = nLitU16(p + n + 2);
    n += nQueue;
    if (!pfnEntree(st)) return false;
  }
}

}  // namespace vj
