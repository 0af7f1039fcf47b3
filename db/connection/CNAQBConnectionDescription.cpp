/*
 * Keeps the settings of a connection and gives access to them by property number, copies them,
 * compares them and builds them from parameters. The provider number decides how
 * CNAQBConnection::xOpen connects, so the paths that set a provider name here also derive the
 * number through eGetMatchingProvider. New descriptions and clones start without a reference,
 * whereas vxpclCopyContext returns one already counted for its caller. External references are
 * counted apart, on top of the ordinary ones that keep the object alive.
 */
#include "db/connection/CNAQBConnectionDescription.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/platform/WinString.h"

namespace vj {

namespace {

constexpr unsigned int kCNXD_ERREUR_VALEUR = 72302;

// Answers false in every case, so that a caller can refuse and return in one statement. The error
// is reset before it is filled; without an error object the refusal is silent.
bool CnxD_bRefuse(CXError* pclErreur) {
  if (pclErreur != nullptr) {
    pclErreur->RAZ();
    pclErreur->SetUserError(&gstMyModuleInfo7, kCNXD_ERREUR_VALEUR);
  }
  return false;
}

void CnxD_Texte(CAny* pcl, const std::wstring& s) { QBMISC_SetValeurTexte110(pcl, s); }

}  // namespace

bool CNAQBConnectionDescription::bGetProperty(int /*nIndice*/, int nPropriete, CAny* pclValeur,
                                              CXError* pclErreur) const {
  if (pclValeur == nullptr) return CnxD_bRefuse(pclErreur);
  switch (nPropriete) {
    case kPROP_UTILISATEUR: CnxD_Texte(pclValeur, m_sUtilisateur); return true;
    case kPROP_SOURCE: CnxD_Texte(pclValeur, m_sBase); return true;
    case kPROP_PROVIDER: CnxD_Texte(pclValeur, m_sProvider); return true;
    case kPROP_BASE_DEFAUT:
    case kPROP_BASE_DEFAUT2: CnxD_Texte(pclValeur, m_sBaseDefaut); return true;
    case kPROP_INFO_ETENDUE: CnxD_Texte(pclValeur, m_sInfoEtendue); return true;
    case kPROP_NOM: CnxD_Texte(pclValeur, m_sNom); return true;
    case kPROP_OPTIONS_CURSEUR: QBMISC_SetValeurEntier(pclValeur, static_cast<int>(m_lOptionsCurseur)); return true;
    // The code read back can differ from the one written: 2 given to bSetProperty is stored as 2
    // and reads as 3, while 1 is stored as 0 and reads as 1.
    case kPROP_ACCES:
      // Stored 0 reads and writes, 2 reads only (-1, not given, too).
      QBMISC_SetValeurEntier(pclValeur, m_nAcces == 0 ? 1 : 3);
      return true;
    default: return CnxD_bRefuse(pclErreur);
  }
}

bool CNAQBConnectionDescription::bSetProperty(int /*nIndice*/, int nPropriete, const CAny* pclValeur,
                                              CXError* pclErreur) {
  if (pclValeur == nullptr) return CnxD_bRefuse(pclErreur);
  // The two integer properties are handled first, because everything after this block requires a
  // text value.
  if (nPropriete == kPROP_ACCES || nPropriete == kPROP_OPTIONS_CURSEUR) {
    long long ll = 0;
    // A null value is refused before conversion, and a conversion result of 100 or more is taken
    // as a failure.
    if (pclValeur->bEstNull() || pclValeur->nGetINT_64(&ll) >= 100) return CnxD_bRefuse(pclErreur);
    if (nPropriete == kPROP_OPTIONS_CURSEUR) {
      m_lOptionsCurseur = static_cast<long>(ll);
      return true;
    }
    // The language's codes: 1 reads and writes, 2 and 3 read only.
    if (ll < 1 || ll > 3) return CnxD_bRefuse(pclErreur);
    m_nAcces = ll == 1 ? 0 : 2;
    return true;
  }
  std::wstring s;
  if (!QBMISC_bValeurChaine(pclValeur, &s)) return CnxD_bRefuse(pclErreur);
  switch (nPropriete) {
    case kPROP_UTILISATEUR: m_sUtilisateur = s; return true;
    case kPROP_SOURCE: m_sBase = s; return true;
    // Goes through the setter that also updates m_eProvider: "VornixQB7" makes this a server
    // description (12). Storing the text alone would leave the old number in force at the next
    // opening.
    case kPROP_PROVIDER: xSetConnectionProviderName(s.c_str()); return true;
    case kPROP_BASE_DEFAUT:
    case kPROP_BASE_DEFAUT2: m_sBaseDefaut = s; return true;
    case kPROP_INFO_ETENDUE: m_sInfoEtendue = s; return true;
    // kPROP_NOM ends here, which makes the name read only for the language; xSetName changes it
    // and rebuilds the identification text with it.
    default: return CnxD_bRefuse(pclErreur);
  }
}

// The identification text and the provider name stay empty here; the first is built when a name or
// context id is set, the second is not derived from eProvider.
CNAQBConnectionDescription::CNAQBConnectionDescription(const wchar_t* pszNom, int eProvider)
    : m_sNom(pszNom != nullptr ? pszNom : L""), m_eProvider(eProvider) {}

// Texts are compared character by character: sources "SRV" and "srv" differ here, though
// bUseSameServerQBCS takes them for one server.
bool CNAQBConnectionDescription::bEquals(const CNAQBConnectionDescription& cl) const {
  return m_sNom == cl.m_sNom && m_eProvider == cl.m_eProvider && m_sBase == cl.m_sBase &&
         m_sUtilisateur == cl.m_sUtilisateur && m_sProvider == cl.m_sProvider &&
         m_sInfoEtendue == cl.m_sInfoEtendue && m_sDescription == cl.m_sDescription &&
         m_sMotDePasse == cl.m_sMotDePasse && m_sBaseDefaut == cl.m_sBaseDefaut &&
         m_lOptionsCurseur == cl.m_lOptionsCurseur && m_nAcces == cl.m_nAcces;
}

// Copied field by field since the copy constructor is deleted; a setting added to the class must
// be added here too, or clones lose it. Both reference counts start at 0 and are not taken from
// the source.
CNAQBConnectionDescription* CNAQBConnectionDescription::xpclGetClone() const {
  auto* pcl = new CNAQBConnectionDescription(m_sNom.c_str(), m_eProvider);
  pcl->m_sUtilisateur = m_sUtilisateur;
  pcl->m_sBase = m_sBase;
  pcl->m_sDescription = m_sDescription;
  pcl->m_sProvider = m_sProvider;
  pcl->m_sMotDePasse = m_sMotDePasse;
  pcl->m_sBaseDefaut = m_sBaseDefaut;
  pcl->m_sInfoEtendue = m_sInfoEtendue;
  pcl->m_lOptionsCurseur = m_lOptionsCurseur;
  pcl->m_nAcces = m_nAcces;
  pcl->m_nEtat = m_nEtat;
  pcl->m_nTimeoutConnexion = m_nTimeoutConnexion;
  pcl->m_nTimeoutCommande = m_nTimeoutCommande;
  pcl->m_nIdContexte = m_nIdContexte;
  pcl->m_sIdentification = m_sIdentification;
  return pcl;
}

// Holders that shared one description share one copy afterwards: the first call clones it, counts
// 1 and records it under this object's address; the second finds it there and counts 2. Without a
// map, each call makes a separate copy. No reference is counted for the map's entry, so the copy
// must stay referenced while the map is in use.
CNAQBConnectionDescription* CNAQBConnectionDescription::vxpclCopyContext(CContext*,
                                                                          CHashTableBounce* pclCopies) const {
  void* pCopie = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(this, &pCopie, nullptr) && pCopie != nullptr) {
    auto* pcl = static_cast<CNAQBConnectionDescription*>(pCopie);
    pcl->dwAddRef();
    return pcl;
  }
  CNAQBConnectionDescription* pcl = xpclGetClone();
  pcl->dwAddRef();
  if (pclCopies != nullptr) pclCopies->xAddElement(const_cast<CNAQBConnectionDescription*>(this), pcl);
  return pcl;
}

CNAQBConnectionDescription* CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
    const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszBase,
    const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue, long lOptionsCurseur) {
  auto* pcl = new CNAQBConnectionDescription();
  pcl->xSetConnectionUserName(pszUtilisateur);
  pcl->xSetConnectionPassword(pszMotDePasse);
  pcl->xSetConnectionDataBase(pszSource);
  pcl->xSetConnectionDefaultDataBase(pszBase);
  pcl->xSetConnectionProviderName(pszProvider);
  // Access not given (-1) becomes read only here, whereas a description built by a constructor
  // keeps -1.
  pcl->SetConnectionAccess(nAcces == -1 ? 2 : nAcces);
  pcl->xSetConnectionExtendedInfo(pszInfoEtendue);
  pcl->SetCursorOptions(lOptionsCurseur);
  return pcl;
}

namespace {

// A server source with its host made the machine's name when it is the
// local host, in lower case.
std::wstring CNX_sSourceServeur(const wchar_t* pszSource, const wchar_t* pszMachine) {
  // "LocalHost:4900" on machine "SRV1" becomes "srv1:4900". Lowering the case first lets any
  // spelling of the local host match.
  std::wstring s = pszSource != nullptr ? pszSource : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  const std::size_t nPort = s.find(L':');
  // Without a port nPort is npos, and substr then takes the whole text as the host.
  const std::wstring sHote = s.substr(0, nPort);
  if (pszMachine != nullptr && *pszMachine != 0 && (sHote == L"localhost" || sHote == L"127.0.0.1")) {
    std::wstring sMachine = pszMachine;
    for (wchar_t& c : sMachine) c = static_cast<wchar_t>(std::towlower(c));
    s = sMachine + (nPort == std::wstring::npos ? L"" : s.substr(nPort));
  }
  return s;
}

}  // namespace

bool CNAQBConnectionDescription::bUseSameServerQBCS(const wchar_t* pszMachine,
                                                    const CNAQBConnectionDescription* pclAutre) const {
  if (pclAutre == nullptr || m_eProvider != kPROVIDER_SERVEUR || pclAutre->m_eProvider != kPROVIDER_SERVEUR)
    return false;
  // The normalized texts are compared, port included: "srv1" and "srv1:4900" are not the same
  // server, and no name is resolved.
  return CNX_sSourceServeur(m_sBase.c_str(), pszMachine) == CNX_sSourceServeur(pclAutre->m_sBase.c_str(), pszMachine);
}

void CNAQBConnectionDescription::ExternalAddRef() {
  dwAddRef();
  m_nRefExterne.fetch_add(1);
}

int CNAQBConnectionDescription::nExternalRelease() {
  // fetch_sub answers the count before the subtraction, hence the - 1: from 2 external references,
  // 1 is left. The result is kept in a local because dwRelease may destroy this object.
  const int n = m_nRefExterne.fetch_sub(1) - 1;
  dwRelease();
  return n;
}

int CNAQBConnectionDescription::eGetMatchingProvider(const wchar_t* psz) {
  struct STFournisseur {
    const wchar_t* pszNom;
    int e;
  };
  // Number 1, local files, is absent: no provider name leads to it, so it has to come from the
  // constructor or SetProvider.
  static constexpr STFournisseur kFOURNISSEURS[] = {
      {L"VornixOracle", 3},      {L"VornixSQLServer", 4},      {L"VornixAS400", 5},       {L"VornixXBase", 6},
      {L"VornixMySQL", 7},       {L"VornixInformix", 8},       {L"VornixDB2", 9},         {L"VornixSybase", 10},
      {L"VornixProgress", 11},   {L"VornixQB7", 12},           {L"VornixXML", 13},        {L"VornixOracleLite", 14},
      {L"VornixSQLServerMobile", 15}, {L"VornixPostgreSQL", 16}, {L"VornixSQLite", 17},  {L"VornixSQLAzure", 18},
      {L"VornixMariaDB", 19},    {L"VornixHive", 20},
  };
  if (psz == nullptr) return 2;
  // The whole name must match, case aside: "vornixqb7" gives 12, while "QB7" falls through to the
  // generic 2.
  for (const STFournisseur& st : kFOURNISSEURS)
    if (vj::wcscasecmp(st.pszNom, psz) == 0) return st.e;
  return 2;
}

}  // namespace vj
