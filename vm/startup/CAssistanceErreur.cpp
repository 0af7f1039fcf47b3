/*
 * Builds the exception window's texts from a CXError. Each public operation works on its own: it
 * gathers the parts in a std::wstring and stores the result in the caller's CTString at the end.
 * They share only the helpers of the anonymous namespace, which read optional error information
 * and load or format numbered messages. Absent information leaves its part out, so the separators
 * are added next to the parts they belong to.
 */
#include "vm/startup/CAssistanceErreur.h"

#include <cstdarg>
#include <cwchar>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"
#include "util/errors/MessageVerifie.h"

namespace vj {

namespace {

constexpr unsigned int kMSG_COMPOSANT = 25567;
constexpr unsigned int kMSG_DANS_COMPOSANT = 25568;
constexpr unsigned int kMSG_PAR_COMPOSANT = 25569;
constexpr unsigned int kMSG_FONCTION = 28391;
constexpr unsigned int kMSG_SYSTEME = 28394;
constexpr unsigned int kMSG_LIEU = 28395;
constexpr unsigned int kMSG_LIEU_LIGNE = 28396;
constexpr unsigned int kMSG_LIBELLE = 28882;
constexpr unsigned int kMSG_INFO_TECHNIQUE = 28883;
// Value of the error's line number that selects the location message without a line.
constexpr unsigned short kLIGNE_INCONNUE = 65535;

// A string information of the error; null when it carries none or it is empty.
const wchar_t* pszInfo(const CXError* pclErreur, CXError::eERRORINFOTYPE eType) {
  const void* p = nullptr;
  if (!pclErreur->bGetInfo(eType, &p)) return nullptr;
  const auto* psz = static_cast<const wchar_t*>(p);
  return psz != nullptr && psz[0] != L'\0' ? psz : nullptr;
}

// Message n formatted with the arguments that the signature names
// (MessageVerifie.h), appended; false (nothing added) when it cannot be
// loaded or formatted, or when its pattern asks for other arguments.
bool bAjouteMessage(std::wstring& s, unsigned int n, const char* pszSignature, ...) {
  CTString str;
  va_list args;
  va_start(args, pszSignature);
  const bool b = bFormateMessageVerifieListe(&gstMyModuleInfo0, n, &str, pszSignature, args);
  va_end(args);
  if (b) s += str.pszGet();
  return b;
}

bool bAjouteTexte(std::wstring& s, unsigned int n) {
  CTString str;
  if (!DLLRES_bLoadString(&gstMyModuleInfo0, n, &str)) return false;
  s += str.pszGet();
  return true;
}

// Reads the text back and sets the whole again, so what the caller already had stays in front.
void Ajoute(CTString& strTexte, const std::wstring& s) {
  std::wstring sTout = strTexte.pszGet();
  sTout += s;
  strTexte.Set(sTout.c_str(), static_cast<unsigned long>(sTout.size()));
}

}  // namespace

void CAssistanceErreur::s_RemplitMessage(CTString& strTexte, const CXError* pclErreur) {
  // Without an error the caller's text stays as it is; the final trimming is not reached either.
  if (pclErreur == nullptr) return;
  std::wstring s = strTexte.pszGet();
  // 1.
  const wchar_t* pszLibelle = pclErreur->pszGetTraitmentCaption();
  const wchar_t* pszComposant = pszInfo(pclErreur, CXError::EIT_COMPOSANT);
  // 2.
  if (pszLibelle[0] != L'\0') {
    const unsigned short wLigne = pclErreur->wGetTraitmentLine();
    if (wLigne != kLIGNE_INCONNUE) {
      bAjouteMessage(s, kMSG_LIEU_LIGNE, "ds", static_cast<int>(wLigne), pszLibelle);
    } else {
      bAjouteMessage(s, kMSG_LIEU, "s", pszLibelle);
    }
    if (pszComposant != nullptr) {
      s += L' ';
      bAjouteMessage(s, kMSG_PAR_COMPOSANT, "s", pszComposant);
    }
    s += L".\r\n";
  } else if (pszComposant != nullptr) {
    // 3.
    bAjouteMessage(s, kMSG_DANS_COMPOSANT, "s", pszComposant);
    s += L"\r\n";
  }
  // 4.
  const wchar_t* pszFonction = pclErreur->pszGetFunctionName();
  // The line end depends on the message being added, so a message that cannot be formatted leaves
  // no blank line.
  if (pszFonction[0] != L'\0' && bAjouteMessage(s, kMSG_FONCTION, "s", pszFonction)) s += L"\r\n";
  // 5.
  s += pclErreur->pszGetUserMessage();
  // Added even after an empty user message, so the text ends with at least one CR LF for the last
  // step to remove.
  s += L"\r\n";
  // 6.
  const wchar_t* pszSysteme = pclErreur->pszGetSystemErrorMessage();
  if (pszSysteme[0] != L'\0') {
    std::wstring sTitre;
    if (bAjouteTexte(sTitre, kMSG_SYSTEME)) s += L"\r\n" + sTitre + L"\r\n";
    s += L"\r\n";
    const unsigned int nCode = pclErreur->dwGetSystemErrorCode();
    s += pszSysteme;
    // With code 5 and the text "Refused" the line reads "Refused (5)"; with code 0 it is just
    // "Refused".
    if (nCode != 0) s += L" (" + std::to_wstring(nCode) + L")";
    s += L"\r\n";
  }
  // 7.
  s.resize(s.size() >= 2 ? s.size() - 2 : 0);
  strTexte.Set(s.c_str(), static_cast<unsigned long>(s.size()));
}

bool CAssistanceErreur::s_bRemplitPile(CTString& strTexte, const CXError* pclErreur) {
  // Emptied before any test, so that every false answer leaves an empty text.
  strTexte.Set(L"");
  if (pclErreur == nullptr) return false;
  const wchar_t* pszPile = pszInfo(pclErreur, CXError::EIT_PILEKL);
  if (pszPile == nullptr) return false;
  std::wstring s = pszPile;
  for (int i = 0; i < pclErreur->nGetNbSubError(); ++i) {
    const CXError* pclSous = pclErreur->pclGetSubError(i);
    const wchar_t* pszSous = pclSous != nullptr ? pszInfo(pclSous, CXError::EIT_PILEKL) : nullptr;
    // Putting each stack in front while the index rises leaves the highest index on top: with own
    // stack P and sub-error stacks A (0) and B (1), s goes from P to A P, then B A P. A sub-error
    // that is null or has no stack is passed over.
    if (pszSous != nullptr) s = std::wstring(pszSous) + L"\r\n\r\n" + s;
  }
  strTexte.Set(s.c_str(), static_cast<unsigned long>(s.size()));
  return true;
}

void CAssistanceErreur::s_CompleteMessage(CTString& strTexte, const wchar_t* pszLibelle, const CXError* pclErreur,
                                          const wchar_t* pszTexte, const CXError* pclErreur2) {
  // 1.
  const CXError* pclReference = pclErreur2 != nullptr ? pclErreur2 : pclErreur;
  // With neither error nothing is appended, even when a caption or an extra text was given.
  if (pclReference == nullptr) return;
  const wchar_t* pszComposant = pszInfo(pclReference, CXError::EIT_COMPOSANT);
  // 2.
  std::wstring s = L"\r\n\r\n";
  if (pszTexte != nullptr) {
    s += pszTexte;
    s += L"\r\n\r\n";
  }
  // 3.
  s += L"----- ";
  bAjouteTexte(s, kMSG_INFO_TECHNIQUE);
  s += L" -----\r\n\r\n";
  // 4. and 5.
  bool bLigne = false;
  if (pszLibelle != nullptr) {
    bAjouteTexte(s, kMSG_LIBELLE);
    s += L" : ";
    s += pszLibelle;
    s += L"\r\n";
    // Set even if the heading message could not be loaded, since the separator and the caption
    // were written all the same.
    bLigne = true;
  }
  if (pszComposant != nullptr) {
    bAjouteTexte(s, kMSG_COMPOSANT);
    s += L" : ";
    s += pszComposant;
    s += L"\r\n";
    bLigne = true;
  }
  // 6.
  if (bLigne) s += L"\r\n";
  // 7.
  CTString strDump;
  pclReference->StringDump(strDump, CXError::XEI_TOUT);
  s += strDump.pszGet();
  Ajoute(strTexte, s);
}

}  // namespace vj
