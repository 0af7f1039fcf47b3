// Properties of the objects the language names by a text: an item
// ("table.item"), a table, query or view, a link or a connection. The
// object the name designates answers, but for a few table properties the
// table manager answers itself, so that they work on a table not opened.
// Neither operation throws: a failure is false with the error object
// filled.
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <new>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringMap.h"
#include "include/IVM.h"

namespace vj {

namespace {

// The cases of the switch in bGetObjectProperty, apart from 124, which is tested before the
// switch. A table property with another number goes straight to the table's data access.
constexpr int kTMP_NOM = 0;
constexpr int kTMP_PHYSIQUE = 1;
constexpr int kTMP_REPERTOIRE = 2;
constexpr int kTMP_PHYSIQUE_DECRIT = 4;
constexpr int kTMP_REPERTOIRE_DECRIT = 5;
constexpr int kTMP_TYPE = 12;
constexpr int kTMP_EXTENSION = 89;
constexpr int kTMP_CONNEXION = 93;
constexpr int kTMP_CODE_SQL = 124;
// A property a query element of the project does not have.
constexpr unsigned int kTMP_ERREUR_PROPRIETE_ELEMENT = 72107;
// Lower case, accents removed.
constexpr unsigned int kTMP_MAP_MINUSCULE = 258;
// Types of a description, compared once __xModifyTableType has had its say. The two access types
// after them are those whose opened access answers for its own directory and physical name.
constexpr int kTMP_TYPE_LOCAL = 1;
constexpr int kTMP_TYPE_SERVEUR = 18;
constexpr int kTMP_ACCES_TABLE = 0;
constexpr int kTMP_ACCES_SERVEUR = 19;
// The link that only orders two tables is no link of the program.
constexpr u32 kTMP_LIAISON_HIERARCHIQUE = 0x40;

// The link of that name: the one already made, else the analysis's when it
// is a link of the program; null when neither.
CLink* TMP_xpclLien(CLinkCache& clCache, CAnalysis* pclAnalyse, const wchar_t* pszNom) {
  // A link already made wins over the analysis's description of the same name, so that a property
  // set on it earlier is the one read back.
  CLink* pclLien = clCache.pclGetLink(pszNom);
  if (pclLien == nullptr && pclAnalyse != nullptr) {
    CVJDInfoLiaison clLiaison(pclAnalyse);
    // The whole value is compared, not one bit: 0x40 alone is refused, 0x41 would pass. A refused
    // link leaves null, and the callers then try the name as a connection.
    if (pclAnalyse->xbGetInfoLiaison(pszNom, &clLiaison) && clLiaison.nGetContrainte() != kTMP_LIAISON_HIERARCHIQUE)
      pclLien = clCache.xpclGetLink(&clLiaison);
  }
  return pclLien;
}

// The type is set before the kind is asked for, so that the text goes to the kind of that type. A
// plain pointer given as s becomes a wstring first, so it must not be null.
void TMP_Texte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

// Same order as TMP_Texte: type, then value through the kind of that type, then flags cleared so
// that none of the value's former ones stay.
void TMP_Entier(CAny* pcl, int n) {
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

bool TMP_bSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

// "Été.FIC" gives "ete.fic". The 7 characters are passed without their terminator and the target
// has 8, all zero at first, so the result is ended even if the mapping writes no final zero.
std::wstring TMP_sMinuscule(const std::wstring& s) {
  if (s.empty()) return s;
  std::wstring sCible(s.size() + 1, L'\0');
  const int n = STR_nMapStringEx(kTMP_MAP_MINUSCULE, sCible.data(), static_cast<unsigned long>(sCible.size()),
                                 s.c_str(), static_cast<long>(s.size()));
  // A failed mapping is not an error for the caller: the text comes back as it was, capitals and
  // accents included.
  if (n <= 0) return s;
  sCible.resize(std::wcslen(sCible.c_str()));
  return sCible;
}

// A drive root: a letter, ":" and "\" (never a path of this system).
bool TMP_bRacineLecteur(const std::wstring& s) {
  // "C:\" passes; "C:" and "C:/" do not, since the length must be 3 and the last character a
  // backslash.
  return s.size() == 3 && std::iswalpha(s[0]) != 0 && s[1] == L':' && s[2] == L'\\';
}

// Takes off one separator at most: "/data/" gives "/data", "data//" gives "data/". A drive root
// keeps its own, because "C:" alone would mean the current directory of that drive.
void TMP_SansSeparateurFinal(std::wstring* ps) {
  if (!ps->empty() && TMP_bSeparateur(ps->back()) && !TMP_bRacineLecteur(*ps)) ps->pop_back();
}

// The failure of a b operation copied into its error object: false.
bool TMP_bEchec(CXError* pclErreur, unsigned int nPoint) {
  // Throws the exception in progress again to sort it by type, so this may be called only from
  // inside a catch block: elsewhere the bare throw ends the program.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
    }
  } catch (const CXError& e) {
    // The exception may have been thrown from the caller's own error object; it is then already
    // filled and is not copied onto itself.
    if (pclErreur != nullptr && &e != pclErreur) pclErreur->Copy(e);
  } catch (...) {
    // An exception of unknown type carries no message to copy, so a general error is built, with
    // nPoint telling which operation failed (210 for a read, 211 for a write).
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      QBAddReferenceIE(pclErreur, 32, nPoint);
    }
  }
  return false;
}

// Nothing of that name: the error object is reset (one of level 1, no
// error, is left as it is).
bool TMP_bRien(CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE)
    pclErreur->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  return false;
}

}  // namespace

// The provider's number is the index in the table, so the order of the entries matters and a new
// one goes at the end. Provider 1 gives 51 and 19, the last, gives 93; -1 or 20 gives 58.
int CTableManager::s_nTableTypeOfProvider(int eProvider) {
  static constexpr int kTypes[] = {60, 51, 60, 61, 62, 54, 53, 72, 73, 74, 75, 77, 79, 81, 83, 84, 88, 89, 91, 93};
  if (eProvider < 0 || eProvider >= static_cast<int>(std::size(kTypes))) return 58;
  return kTypes[eProvider];
}

// The sources are asked in turn and the first that knows the name answers: the project's query,
// the analysis's view, then an opened access.
bool CTableManager::__xbGetPropSQLCode(const wchar_t* pszNom, CAny* pclValeur) {
  // A query of the project: its text as written.
  if (m_pclContext != nullptr && bIsVJR(pszNom)) {
    std::wstring sNomCourt;
    m_pclContext->xGetOriginalSQLCodeFromVJR(pszNom, &sNomCourt, pclValeur);
    return true;
  }
  if (m_pclAnalysis != nullptr && pszNom != nullptr) {
    CVJDInfoVue clVue;
    if (m_pclAnalysis->xbGetInfoVue(pszNom, &clVue)) {
      const CTString& sSQL = clVue.stGet().sSQL;
      TMP_Texte(pclValeur, sSQL.pszGet());
      return true;
    }
  }
  // An opened query or view (an alias answers with its original's).
  CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom);
  if (pclAcces == nullptr && pszNom != nullptr) {
    const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
    // The pointers are compared, not the texts: the same pointer back means no other name to try,
    // and the search just made would only be repeated.
    if (pszOriginal != nullptr && pszOriginal != pszNom) pclAcces = pclGetUserDataAccessIfOpened(pszOriginal);
  }
  if (pclAcces != nullptr) {
    TMP_Texte(pclValeur, pclAcces->pszGetSQLCode());
    return true;
  }
  // The value is set to an empty text in both outcomes. A known name without SQL code, such as a
  // plain table, is a success; an unknown one is false, with no error filled here.
  TMP_Texte(pclValeur, L"");
  return bTableNameExists(pszNom, static_cast<signed char>(0));
}

bool CTableManager::__xbGetVJRProperty(const wchar_t* pszNom, int nPropriete, CAny* pclValeur,
                                      CXError* pclErreur) {
  // The engine's own number: the caller translates it for the language.
  const auto Refus = [pclErreur](unsigned int nPoint, unsigned int nCode) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, nCode);
      QBAddReferenceIE(pclErreur, kTM_SOURCE, nPoint);
    }
    return false;
  };
  // Checked before the context, so an unsupported property gets its own error even when there is
  // no context.
  if (nPropriete != kTMP_CODE_SQL) return Refus(1490, kTMP_ERREUR_PROPRIETE_ELEMENT);
  if (m_pclContext == nullptr) return Refus(1491, kQB_ERREUR_GPF);
  // Only a CXError becomes false here; an exception of another type, a failed allocation for one,
  // goes on to the caller.
  try {
    std::wstring sNomCourt;
    m_pclContext->xGetOriginalSQLCodeFromVJR(pszNom, &sNomCourt, pclValeur);
    return true;
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
  }
  return false;
}

// The kinds are tried in a fixed order (item, table, link, connection), so a name shared by a
// table and a link is the table's. nIndice serves items only; links receive -1.
bool CTableManager::bGetObjectProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur,
                                       CXError* pclErreur) {
  try {
    if (CItemData* pclItem = __xpclGetItemData(pszNom)) return pclItem->bGetProperty(nIndice, nPropriete, pclValeur, pclErreur);
    // Placed before the test of table names because a query of the project is recognised by
    // bIsVJR, not by that test. Whatever is not an item gets its answer here for this property,
    // links and connections included.
    if (nPropriete == kTMP_CODE_SQL) return __xbGetPropSQLCode(pszNom, pclValeur);
    if (bTableNameExists(pszNom, static_cast<signed char>(0))) {
      switch (nPropriete) {
        case kTMP_NOM: TMP_Texte(pclValeur, pszNom); return true;
        case kTMP_PHYSIQUE:
        case kTMP_REPERTOIRE: return __xbGetPropDirectoryOrPhysicalName(pszNom, nPropriete, pclValeur, pclErreur);
        case kTMP_PHYSIQUE_DECRIT: return __xbGetPropDescribedPhysicalName(pszNom, pclValeur, pclErreur);
        case kTMP_REPERTOIRE_DECRIT: return __xbGetPropDescribedDirectory(pszNom, pclValeur, pclErreur);
        case kTMP_TYPE: return __xbGetPropTableType(pszNom, pclValeur, pclErreur);
        case kTMP_EXTENSION: return __xbGetPropExtension(pszNom, nPropriete, pclValeur, pclErreur);
        case kTMP_CONNEXION: return __xbGetPropConnection(pszNom, pclValeur);
        default:
          // Other properties need the access itself. Getting it may throw, which the catch below
          // turns into false.
          return xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)->bGetProperty(nPropriete, pclValeur, pclErreur);
      }
    }
    if (bLinkNameExists(pszNom)) {
      CLink* pclLien = TMP_xpclLien(m_clLinkCache, m_pclAnalysis, pszNom);
      if (pclLien != nullptr) {
        const CTenueReference<CLink> ref(pclLien, true);
        return pclLien->bGetProperty(-1, nPropriete, pclValeur, pclErreur);
      }
    }
    if (bConnectionExists(pszNom) && m_pclContext != nullptr) {
      CNAQBConnectionDescription* pclCnx = xpclGetNewConnexionDescription(pszNom, 1);
      const CTenueReference<CNAQBConnectionDescription> ref(pclCnx);
      return m_pclContext->bGetConnectionProperty(pclCnx, nPropriete, pclValeur, pclErreur);
    }
    return TMP_bRien(pclErreur);
  } catch (...) {
    return TMP_bEchec(pclErreur, 210);
  }
}

// Same order of kinds as the read, but without its shortcuts: a write to a table goes through its
// data access whatever the property, even those the read answers from the description.
bool CTableManager::bSetObjectProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                                       CXError* pclErreur) {
  try {
    if (CItemData* pclItem = __xpclGetItemData(pszNom)) return pclItem->bSetProperty(nIndice, nPropriete, pclValeur, pclErreur);
    if (bTableNameExists(pszNom, static_cast<signed char>(0)))
      return xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)->bSetProperty(nPropriete, pclValeur, pclErreur);
    if (bLinkNameExists(pszNom)) {
      CLink* pclLien = TMP_xpclLien(m_clLinkCache, m_pclAnalysis, pszNom);
      if (pclLien != nullptr) {
        const CTenueReference<CLink> ref(pclLien, true);
        return pclLien->bSetProperty(-1, nPropriete, pclValeur, pclErreur);
      }
    }
    if (bConnectionExists(pszNom) && m_pclContext != nullptr) {
      CNAQBConnectionDescription* pclCnx = xpclGetNewConnexionDescription(pszNom, 1);
      const CTenueReference<CNAQBConnectionDescription> ref(pclCnx);
      return m_pclContext->bSetConnectionProperty(pclCnx, nPropriete, pclValeur, pclErreur);
    }
    return TMP_bRien(pclErreur);
  } catch (...) {
    return TMP_bEchec(pclErreur, 211);
  }
}

// Three steps: an opened access of the two types that know their files, then the description
// alone, then an access obtained for the purpose. A false from the second step is no failure, only
// a sign that the third is needed.
bool CTableManager::__xbGetPropDirectoryOrPhysicalName(const wchar_t* pszNom, int nPropriete, CAny* pclValeur,
                                                       CXError* pclErreur) {
  CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom);
  if (pclAcces != nullptr &&
      (pclAcces->eGetAccessType() == kTMP_ACCES_TABLE || pclAcces->eGetAccessType() == kTMP_ACCES_SERVEUR))
    return pclAcces->bGetProperty(nPropriete, pclValeur, pclErreur);
  if (__xbGetPropDirectoryOrPhysicalNameWithOutDataAccess(pszNom, nPropriete, pclValeur, pclErreur)) return true;
  return xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)->bGetProperty(nPropriete, pclValeur, pclErreur);
}

bool CTableManager::__xbGetPropDirectoryOrPhysicalNameWithOutDataAccess(const wchar_t* pszNom, int nPropriete,
                                                                        CAny* pclValeur, CXError*) {
  CTableDesc* pclDesc = __xpclGetTableDescFromNameWithRef(pszNom, nullptr, nullptr);
  const CTenueReference<CTableDesc> ref(pclDesc, true);
  // A local copy, since the call below may change the type for this use while the shared
  // description must keep its own.
  int eType = pclDesc->m_eTypeDonnees;
  CNAQBConnectionDescription* pclCnx = nullptr;
  __xModifyTableType(&eType, &pclCnx, pszNom, pclDesc, nullptr, 0);
  // Only the type is wanted; the connection handed back with it is released at once, before any of
  // the returns below.
  if (pclCnx != nullptr) pclCnx->dwRelease();
  if (eType == kTMP_TYPE_SERVEUR && nPropriete == kTMP_REPERTOIRE) {
    std::wstring s;
    GetPhysicalDirectoryCS(pszNom, pclDesc, &s);
    TMP_Texte(pclValeur, s);
    return true;
  }
  // For other types the value is left untouched and the caller turns to the data access.
  if (eType != kTMP_TYPE_LOCAL && eType != kTMP_TYPE_SERVEUR) return false;
  const std::wstring sChemin = xsMakeFullTablePath(pszNom, pclDesc, pclDesc->pszGetExtension(), kTMP_TYPE_LOCAL);
  // Where the path splits: for "/data/Client.FIC" it is 6, so the physical name is "client.fic"
  // and the directory "/data/", which then loses its last separator.
  const std::size_t nNom = static_cast<std::size_t>(CDiskFile::pszGetPtrToFileName(sChemin.c_str()) - sChemin.c_str());
  if (nPropriete == kTMP_PHYSIQUE) {
    TMP_Texte(pclValeur, TMP_sMinuscule(sChemin.substr(nNom)));
    return true;
  }
  std::wstring sRepertoire = sChemin.substr(0, nNom);
  TMP_SansSeparateurFinal(&sRepertoire);
  // A path that is a bare file name has no directory part; "." makes the full path below that of
  // the current directory.
  if (sRepertoire.empty()) sRepertoire = L".";
  wchar_t szComplet[CDiskFile::kTailleChemin] = {};
  if (!CDiskFile::bGetFullPath(szComplet, CDiskFile::kTailleChemin, sRepertoire.c_str(), nullptr, nullptr))
    return false;
  sRepertoire = szComplet;
  TMP_SansSeparateurFinal(&sRepertoire);
  TMP_Texte(pclValeur, sRepertoire);
  return true;
}

// Asked of the description even when the table is open, so the answer is what was described and
// not the file in use.
bool CTableManager::__xbGetPropDescribedPhysicalName(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur) {
  CTableDesc* pclDesc = __xpclGetTableDescFromNameWithRef(pszNom, nullptr, nullptr);
  const CTenueReference<CTableDesc> ref(pclDesc, true);
  return pclDesc->bGetProperty(-1, kTMP_PHYSIQUE_DECRIT, pclValeur, pclErreur);
}

bool CTableManager::__xbGetPropDescribedDirectory(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur) {
  CTableDesc* pclDesc = __xpclGetTableDescFromNameWithRef(pszNom, nullptr, nullptr);
  const CTenueReference<CTableDesc> ref(pclDesc, true);
  return pclDesc->bGetProperty(-1, kTMP_REPERTOIRE_DECRIT, pclValeur, pclErreur);
}

// An opened access comes first, as its extension may no longer be the description's; a table not
// opened is answered without opening it.
bool CTableManager::__xbGetPropExtension(const wchar_t* pszNom, int nPropriete, CAny* pclValeur, CXError* pclErreur) {
  if (CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom))
    return pclAcces->bGetProperty(nPropriete, pclValeur, pclErreur);
  CTableDesc* pclDesc = __xpclGetTableDescFromNameWithRef(pszNom, nullptr, nullptr);
  const CTenueReference<CTableDesc> ref(pclDesc, true);
  TMP_Texte(pclValeur, pclDesc->pszGetExtension());
  return true;
}

bool CTableManager::__xbGetPropConnection(const wchar_t* pszNom, CAny* pclValeur) {
  CNAQBConnectionDescription* pclCnx = xpclGetNAQBConnectionDescription(pszNom);
  const CTenueReference<CNAQBConnectionDescription> ref(pclCnx, true);
  // A table without a connection is no failure: it answers with an empty name.
  TMP_Texte(pclValeur, pclCnx != nullptr ? pclCnx->pszGetName() : L"");
  return true;
}

bool CTableManager::__xbGetPropTableType(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur) {
  const CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom);
  // An opened query or snapshot gives its own type even if its name has a connection; otherwise
  // the connection's provider decides, and without one the data access answers.
  const bool bRequete = pclAcces != nullptr && (pclAcces->vbSnapShot() || pclAcces->vbQuery());
  if (!bRequete) {
    CNAQBConnectionDescription* pclCnx = xpclGetNAQBConnectionDescription(pszNom);
    const CTenueReference<CNAQBConnectionDescription> ref(pclCnx, true);
    if (pclCnx != nullptr) {
      TMP_Entier(pclValeur, s_nTableTypeOfProvider(pclCnx->eGetProvider()));
      return true;
    }
  }
  return xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)->bGetProperty(kTMP_TYPE, pclValeur, pclErreur);
}

}  // namespace vj
