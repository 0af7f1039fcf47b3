// The property table and the data access's column of it. The columns of
// the other kinds (items, links, descriptions, connection descriptions)
// hand the call to their object's own property functions.
#include "db/access/Proprietes.h"

#include <array>
#include <cstddef>
#include <utility>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CLink.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kPROP_SOURCE = 27;
constexpr unsigned int kPROP_ERR_LECTURE = 72106;
constexpr unsigned int kPROP_ERR_ECRITURE = 72107;

void PropTexte(CAny* pcl, const wchar_t* psz) {
  const std::wstring s = psz != nullptr ? psz : L"";
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

void PropEntier64(CAny* pcl, i64 n) {
  pcl->__SetType(9);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

void PropNaturel(CAny* pcl, u32 n) {
  pcl->__SetType(4);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

CDataAccess* pclPropAcces(void* p) { return static_cast<CDataAccess*>(p); }

// ---- The data access column.

bool bPropAccesInvalideGet(void* p, int, CAny*, CXError* pclErreur) {
  return bSetErrorForKL_And_RetFALSE(pclErreur, kPROP_SOURCE, 23, kPROP_ERR_LECTURE, pclPropAcces(p)->pszGetName());
}

bool bPropAccesInvalideSet(void* p, int, const CAny*, CXError* pclErreur) {
  return bSetErrorForKL_And_RetFALSE(pclErreur, kPROP_SOURCE, 24, kPROP_ERR_ECRITURE, pclPropAcces(p)->pszGetName());
}

bool bPropAccesNom(void* p, int, CAny* pclValeur, CXError*) {
  PropTexte(pclValeur, pclPropAcces(p)->pszGetName());
  return true;
}

bool bPropAccesAbreviation(void* p, int, CAny* pclValeur, CXError*) {
  PropTexte(pclValeur, pclPropAcces(p)->sGetAbbreviation().c_str());
  return true;
}

// The value of the description's row n (another row of the description
// for the "described" forms of the connection's values).
template <int n>
bool bPropAccesDescription(void* p, int nIndice, CAny* pclValeur, CXError* pclErreur) {
  const CTableDesc* pclDesc = pclPropAcces(p)->pclGetTableDesc();
  if (pclDesc == nullptr) return bPropAccesInvalideGet(p, nIndice, pclValeur, pclErreur);
  return pclDesc->bGetProperty(nIndice, n, pclValeur, pclErreur);
}

// The rows a table access answers from its table (its file, directory,
// protection, generation and GUIDs); another access fails, or takes the
// description's value for the GUIDs.
template <int n>
bool bPropAccesTable(void* p, int nIndice, CAny* pclValeur, CXError* pclErreur) {
  CDataAccess* pclAcces = pclPropAcces(p);
  // A server table's access answers from its server and its description.
  if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr) {
    switch (n) {
      case 1: return pclServeur->vbGetPropFile(pclValeur, pclErreur);
      case 2: return pclServeur->vbGetPropDirectory(pclValeur, pclErreur);
      case 7: return pclServeur->vbGetPropPasswordProtected(pclValeur, pclErreur);
      case 65: return pclServeur->vbGetPropGenerationNumber(pclValeur, pclErreur);
      case 99: return pclServeur->vbGetPropAnalysisGUID(pclValeur, pclErreur);
      default: break;
    }
  }
  CTableAccess* pclTableAcces = pclAcces->vpclCastToTableAccess();
  CTable* pclTable = pclTableAcces != nullptr ? pclTableAcces->pclGetTable() : nullptr;
  if (pclTable == nullptr) {
    if (n == 99 || n == 100) return bPropAccesDescription<n>(p, nIndice, pclValeur, pclErreur);
    return bPropAccesInvalideGet(p, nIndice, pclValeur, pclErreur);
  }
  switch (n) {
    case 1: return pclTable->vbGetPropFile(pclAcces, nIndice, pclValeur, pclErreur);
    case 2: return pclTable->vbGetPropDirectory(pclAcces, nIndice, pclValeur, pclErreur);
    case 7: return pclTable->vbGetPropPasswordProtected(pclAcces, nullptr, pclValeur, pclErreur);
    case 65: return pclTable->vbGetPropGenerationNumber(pclAcces, nIndice, pclValeur, pclErreur);
    case 84: return pclTable->vbGetPropReplicationDirectory(pclAcces, nIndice, pclValeur, pclErreur);
    case 99: return pclTable->vbGetPropAnalysisGUID(pclAcces, nIndice, pclValeur, pclErreur);
    case 100: return pclTable->vbGetPropTableGUID(pclAcces, nIndice, pclValeur, pclErreur);
    default: return bPropAccesInvalideGet(p, nIndice, pclValeur, pclErreur);
  }
}

// The access's connection description (its parameters'), none without.
CNAQBConnectionDescription* pclPropConnexion(CDataAccess* pclAcces) {
  CDataAccessParameters* pcl = pclAcces->pclGetParameters();
  return pcl != nullptr ? pcl->xpclGetConnectionDescription(true) : nullptr;
}

}  // namespace

int nPropTypeParFournisseur(int eProvider, bool bRequete) {
  static constexpr int kTABLE[20] = {60, 51, 60, 61, 62, 54, 53, 72, 73, 74, 75, 77, 79, 81, 83, 84, 88, 89, 91, 93};
  static constexpr int kREQUETE[20] = {64, 57, 64, 65, 66, 67, 68, 69, 70, 71, 76, 78, 80, 82, 85, 86, 87, 90, 92, 94};
  if (eProvider < 0 || eProvider >= 20) return 58;
  return bRequete ? kREQUETE[eProvider] : kTABLE[eProvider];
}

namespace {

// The type: a table without connection description (or a snapshot of the
// database server) takes its description's; otherwise the provider's.
bool bPropAccesType(void* p, int nIndice, CAny* pclValeur, CXError* pclErreur) {
  CDataAccess* pclAcces = pclPropAcces(p);
  CNAQBConnectionDescription* pclConnexion = nullptr;
  try {
    pclConnexion = pclPropConnexion(pclAcces);
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  const bool bRequete = pclAcces->vbQuery();
  if (!bRequete && (pclConnexion == nullptr || (pclConnexion->eGetProvider() == 12 && pclAcces->vbSnapShot())))
    return bPropAccesDescription<12>(p, nIndice, pclValeur, pclErreur);
  QBMISC_SetValeurEntier(pclValeur,
                         pclConnexion == nullptr ? 57 : nPropTypeParFournisseur(pclConnexion->eGetProvider(), bRequete));
  return true;
}

// The values of the access's connection: empty without a connection
// description.
template <int n>
bool bPropAccesConnexion(void* p, int, CAny* pclValeur, CXError* pclErreur) {
  const CNAQBConnectionDescription* pcl = nullptr;
  try {
    pcl = pclPropConnexion(pclPropAcces(p));
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  if (pcl == nullptr) {
    PropTexte(pclValeur, L"");
    return true;
  }
  switch (n) {
    case 52: PropTexte(pclValeur, pcl->pszGetConnectionUserName()); break;
    case 55: PropTexte(pclValeur, pcl->pszGetConnectionDataBase()); break;
    case 86: case 109: PropTexte(pclValeur, pcl->pszGetConnectionDefaultDataBase()); break;
    case 60: PropTexte(pclValeur, pcl->pszGetConnectionProvider()); break;
    case 87: PropTexte(pclValeur, pcl->pszGetConnectionExtendedInfo()); break;
    case 88: QBMISC_SetValeurEntier(pclValeur, static_cast<int>(pcl->lGetCursorOptions())); break;
    default: PropTexte(pclValeur, pcl->pszGetName()); break;
  }
  return true;
}

// The connection's access: 3 and 1 as they are, anything else 2; the
// description's without a connection description.
bool bPropAccesCtAccess(void* p, int nIndice, CAny* pclValeur, CXError* pclErreur) {
  const CNAQBConnectionDescription* pcl = nullptr;
  try {
    pcl = pclPropConnexion(pclPropAcces(p));
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  if (pcl == nullptr) return bPropAccesDescription<58>(p, nIndice, pclValeur, pclErreur);
  const int n = pcl->nGetConnectionAccess();
  QBMISC_SetValeurEntier(pclValeur, n == 3 || n == 1 ? n : 2);
  return true;
}

// The change of connection is the context's; a context that cannot change
// it is an internal error.
bool bPropAccesSetConnexion(void*, int, const CAny*, CXError* pclErreur) {
  return bSetGPFForKL_And_RetFALSE(kPROP_SOURCE, 25, pclErreur);
}

bool bPropAccesFillTerminated(void*, int, CAny* pclValeur, CXError*) {
  QBMISC_SetValeurBooleen(pclValeur, true);
  return true;
}

template <bool bMax>
bool bPropAccesIdAuto(void* p, int, CAny* pclValeur, CXError* pclErreur) {
  CDataAccess* pclAcces = pclPropAcces(p);
  try {
    if (pclAcces->vbNeedOpen(0, true)) pclAcces->xHOuvre(0, 0x40000000, nullptr);
    i64 llMin = 0;
    i64 llMax = 0;
    pclAcces->vxGetIdAutoBounds(&llMin, &llMax);
    PropEntier64(pclValeur, bMax ? llMax : llMin);
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  return true;
}

bool bPropAccesNullSupported(void* p, int, CAny* pclValeur, CXError*) {
  QBMISC_SetValeurBooleen(pclValeur, pclPropAcces(p)->bNullSupported());
  return true;
}

bool bPropAccesRepeatableRead(void* p, int, CAny* pclValeur, CXError*) {
  QBMISC_SetValeurBooleen(pclValeur, pclPropAcces(p)->bRepeatableReadSupported());
  return true;
}

bool bPropAccesCharset(void* p, int, CAny* pclValeur, CXError* pclErreur) {
  CDataAccess* pclAcces = pclPropAcces(p);
  try {
    CTableAccess* pclTableAcces = pclAcces->vpclCastToTableAccess();
    CTable* pclTable = pclTableAcces != nullptr ? pclTableAcces->pclGetTable() : nullptr;
    PropNaturel(pclValeur, pclTable != nullptr ? pclTable->vxdwGetCharset(pclAcces) : pclAcces->vxdwGetCharset());
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  return true;
}

// The language filter as the access shows it: its key item (any the access
// holds, active or not), its condition, whether it has bounds, and each
// bound (the empty text when there is none).
bool bPropAccesFilteredItem(void* p, int, CAny* pclValeur, CXError*) {
  CItemData* pcl = pclPropAcces(p)->vxpclGetFilteredItem();
  PropTexte(pclValeur, pcl != nullptr ? pcl->pszGetName() : L"");
  return true;
}

bool bPropAccesFilterCondition(void* p, int, CAny* pclValeur, CXError*) {
  pclPropAcces(p)->GetFilterCondition(pclValeur);
  return true;
}

bool bPropAccesFilterWithBounds(void* p, int, CAny* pclValeur, CXError*) {
  QBMISC_SetValeurBooleen(pclValeur, pclPropAcces(p)->bFilterWithBounds());
  return true;
}

template <bool bMin>
bool bPropAccesBorne(void* p, int, CAny* pclValeur, CXError* pclErreur) {
  try {
    if (bMin)
      pclPropAcces(p)->GetLowerFilterBound(pclValeur);
    else
      pclPropAcces(p)->GetUpperFilterBound(pclValeur);
    if (pclValeur->nGetTypeCode() == 0) PropTexte(pclValeur, L"");
  } catch (CXError& cl) {
    return bSetErrorForKL_And_RetFALSE(&cl, pclErreur);
  }
  return true;
}

bool bPropAccesSQLCode(void* p, int, CAny* pclValeur, CXError*) {
  PropTexte(pclValeur, pclPropAcces(p)->pszGetSQLCode());
  return true;
}

// A table access without a current record is on a new one; otherwise the
// access's own mark.
bool bPropAccesNouvelEnregistrement(void* p, int, CAny* pclValeur, CXError*) {
  CDataAccess* pclAcces = pclPropAcces(p);
  const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  const bool bSansNumero = pclCourant == nullptr || pclCourant->vllGetRecnum() == -1;
  const bool b = (pclAcces->eGetAccessType() != 2 && !pclAcces->vbSnapShot() && !pclAcces->vbQuery() && bSansNumero)
                     ? true
                     : pclAcces->bNewRecord();
  QBMISC_SetValeurBooleen(pclValeur, b);
  return true;
}

// ---- The columns of the other kinds: their objects' own functions.

// The property number travels through the cell index: each cell of these
// columns is one instance of this template.
template <typename T, int n>
bool bPropObjetGetN(void* p, int nIndice, CAny* pclValeur, CXError* pclErreur) {
  return static_cast<const T*>(p)->bGetProperty(nIndice, n, pclValeur, pclErreur);
}

template <typename T, int n>
bool bPropObjetSetN(void* p, int nIndice, const CAny* pclValeur, CXError* pclErreur) {
  return static_cast<T*>(p)->bSetProperty(nIndice, n, pclValeur, pclErreur);
}

using TabProprietes = std::array<std::array<STPropriete, kNB_GENRES_OBJET>, kNB_PROPRIETES + 1>;

template <int n>
void RemplitObjets(TabProprietes* ptab) {
  auto& ligne = (*ptab)[static_cast<std::size_t>(n)];
  ligne[1] = {&bPropObjetGetN<CItem, n>, &bPropObjetSetN<CItem, n>};
  ligne[2] = {&bPropObjetGetN<CLink, n>, &bPropObjetSetN<CLink, n>};
  ligne[3] = {&bPropObjetGetN<CTableDesc, n>, &bPropObjetSetN<CTableDesc, n>};
  ligne[4] = ligne[1];
  ligne[5] = ligne[2];
}

template <int... n>
void RemplitToutesObjets(TabProprietes* ptab, std::integer_sequence<int, n...>) {
  (RemplitObjets<n>(ptab), ...);
}

TabProprietes tabPropConstruit() {
  TabProprietes tab{};
  for (auto& ligne : tab) ligne[0] = {&bPropAccesInvalideGet, &bPropAccesInvalideSet};
  RemplitToutesObjets(&tab, std::make_integer_sequence<int, kNB_PROPRIETES>{});
  // The fallback row: each kind's invalid functions (its object's own
  // answer to a number it does not know).
  tab[kNB_PROPRIETES][1] = {&bPropObjetGetN<CItem, kNB_PROPRIETES>, &bPropObjetSetN<CItem, kNB_PROPRIETES>};
  tab[kNB_PROPRIETES][2] = {&bPropObjetGetN<CLink, kNB_PROPRIETES>, &bPropObjetSetN<CLink, kNB_PROPRIETES>};
  tab[kNB_PROPRIETES][3] = {&bPropObjetGetN<CTableDesc, kNB_PROPRIETES>,
                            &bPropObjetSetN<CTableDesc, kNB_PROPRIETES>};
  tab[kNB_PROPRIETES][4] = tab[kNB_PROPRIETES][1];
  tab[kNB_PROPRIETES][5] = tab[kNB_PROPRIETES][2];
  const auto Acces = [&](int n, PFNGetPropriete pfn) { tab[static_cast<std::size_t>(n)][0].pfnGet = pfn; };
  Acces(0, &bPropAccesNom);
  Acces(1, &bPropAccesTable<1>);
  Acces(2, &bPropAccesTable<2>);
  Acces(7, &bPropAccesTable<7>);
  Acces(65, &bPropAccesTable<65>);
  Acces(84, &bPropAccesTable<84>);
  Acces(99, &bPropAccesTable<99>);
  Acces(100, &bPropAccesTable<100>);
  Acces(3, &bPropAccesDescription<3>);
  Acces(4, &bPropAccesDescription<4>);
  Acces(5, &bPropAccesDescription<5>);
  Acces(6, &bPropAccesDescription<6>);
  Acces(8, &bPropAccesDescription<8>);
  Acces(9, &bPropAccesDescription<9>);
  Acces(10, &bPropAccesDescription<10>);
  Acces(11, &bPropAccesDescription<11>);
  Acces(12, &bPropAccesType);
  Acces(13, &bPropAccesDescription<13>);
  Acces(14, &bPropAccesDescription<14>);
  Acces(15, &bPropAccesDescription<15>);
  Acces(16, &bPropAccesDescription<16>);
  Acces(17, &bPropAccesDescription<17>);
  Acces(18, &bPropAccesDescription<18>);
  Acces(19, &bPropAccesDescription<19>);
  Acces(20, &bPropAccesAbreviation);
  Acces(21, &bPropAccesDescription<21>);
  Acces(38, &bPropAccesDescription<38>);
  Acces(50, &bPropAccesDescription<50>);
  Acces(51, &bPropAccesDescription<51>);
  Acces(52, &bPropAccesConnexion<52>);
  Acces(53, &bPropAccesDescription<52>);
  Acces(55, &bPropAccesConnexion<55>);
  Acces(56, &bPropAccesDescription<55>);
  Acces(57, &bPropAccesDescription<57>);
  Acces(58, &bPropAccesCtAccess);
  Acces(59, &bPropAccesDescription<58>);
  Acces(60, &bPropAccesConnexion<60>);
  Acces(61, &bPropAccesDescription<60>);
  Acces(62, &bPropAccesDescription<62>);
  Acces(63, &bPropAccesDescription<63>);
  Acces(66, &bPropAccesDescription<66>);
  Acces(67, &bPropAccesDescription<67>);
  Acces(70, &bPropAccesDescription<70>);
  Acces(82, &bPropAccesDescription<82>);
  Acces(83, &bPropAccesDescription<83>);
  Acces(85, &bPropAccesDescription<85>);
  Acces(86, &bPropAccesConnexion<86>);
  Acces(87, &bPropAccesConnexion<87>);
  Acces(88, &bPropAccesConnexion<88>);
  Acces(89, &bPropAccesDescription<89>);
  Acces(91, &bPropAccesDescription<91>);
  Acces(93, &bPropAccesConnexion<93>);
  Acces(94, &bPropAccesIdAuto<false>);
  Acces(95, &bPropAccesIdAuto<true>);
  Acces(96, &bPropAccesNullSupported);
  Acces(97, &bPropAccesCharset);
  Acces(98, &bPropAccesFilteredItem);
  Acces(101, &bPropAccesFilterCondition);
  Acces(102, &bPropAccesFilterWithBounds);
  Acces(103, &bPropAccesBorne<true>);
  Acces(104, &bPropAccesBorne<false>);
  Acces(109, &bPropAccesConnexion<109>);
  Acces(121, &bPropAccesDescription<121>);
  Acces(123, &bPropAccesFillTerminated);
  Acces(124, &bPropAccesSQLCode);
  Acces(128, &bPropAccesNouvelEnregistrement);
  Acces(133, &bPropAccesRepeatableRead);
  tab[93][0].pfnSet = &bPropAccesSetConnexion;
  return tab;
}

const TabProprietes& tabProprietes() {
  static const TabProprietes s_tab = tabPropConstruit();
  return s_tab;
}

}  // namespace

const STPropriete* pstGetPropriete(int nPropriete, int eGenre) {
  if (eGenre < 0 || eGenre >= kNB_GENRES_OBJET) return nullptr;
  const unsigned int n = static_cast<unsigned int>(nPropriete);
  const std::size_t nLigne = n < static_cast<unsigned int>(kNB_PROPRIETES) ? n : kNB_PROPRIETES;
  return &tabProprietes()[nLigne][static_cast<std::size_t>(eGenre)];
}

bool PROP_bGetProperty(void* pObjet, int nIndice, int eGenre, int nPropriete, CAny* pclValeur, CXError* pclErreur) {
  const STPropriete* pst = pstGetPropriete(nPropriete, eGenre);
  if (pst == nullptr || pst->pfnGet == nullptr || pObjet == nullptr || pclValeur == nullptr) return false;
  return pst->pfnGet(pObjet, nIndice, pclValeur, pclErreur);
}

bool PROP_bSetProperty(void* pObjet, int nIndice, int eGenre, int nPropriete, const CAny* pclValeur,
                       CXError* pclErreur) {
  const STPropriete* pst = pstGetPropriete(nPropriete, eGenre);
  if (pst == nullptr || pst->pfnSet == nullptr || pObjet == nullptr) return false;
  return pst->pfnSet(pObjet, nIndice, pclValeur, pclErreur);
}

bool CDataAccess::bGetProperty(int nPropriete, CAny* pclValeur, CXError* pclErreur) {
  return PROP_bGetProperty(this, -1, 0, nPropriete, pclValeur, pclErreur);
}

bool CDataAccess::bSetProperty(int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  return PROP_bSetProperty(this, -1, 0, nPropriete, pclValeur, pclErreur);
}

}  // namespace vj
