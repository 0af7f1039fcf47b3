/*
 * Keeps a list of SQL connections, one of them current, and a list of named queries run on them.
 * Opening a connection makes it current; executing a statement creates a query on it, which the
 * move and read functions then find by name, ignoring case. The lists own their objects, while
 * m_pclCourante and m_pclDerniere are plain pointers into them that must be reset whenever their
 * target is removed. After an opening, an execution or a move, the state is copied to the
 * context's SQL variables if there is a context. Queries are destroyed before their connection,
 * and the ODBC environment last.
 */
#include "db/context/CFctSQLManager.h"

#include <cwctype>
#include <string>

#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

namespace {

constexpr unsigned int kFSQL_SOURCE = 32;
constexpr unsigned int kFSQL_ERREUR_SANS_CONNEXION = 72001;
constexpr unsigned int kFSQL_ERREUR_SANS_REQUETE = 72002;
constexpr unsigned int kFSQL_ERREUR_NON_OFFERTE = 72321;

bool FSQL_bTexte(const wchar_t* psz) { return psz != nullptr && *psz != 0; }

// Compares character by character in upper case and needs both texts to end together: "abc"
// against "AB" stops at index 2, which is not the size 3, so they differ. psz2 must not be null;
// callers turn a null name into an empty one first.
bool FSQL_bEgalSansCasse(const std::wstring& s1, const wchar_t* psz2) {
  std::size_t i = 0;
  for (; i < s1.size() && psz2[i] != 0; ++i)
    if (std::towupper(static_cast<wint_t>(s1[i])) != std::towupper(static_cast<wint_t>(psz2[i]))) return false;
  return i == s1.size() && psz2[i] == 0;
}

}  // namespace

void _STVARSQLXX_55::Reset() {
  nEnDehors = 0;
  sTypeBase.Vide();
  nConnexion = 0;
  nLigneCourante = 0;
  sCodeErreur.Vide();
  sMessageErreur.Vide();
  nNbColonnes = 0;
  nNbLignes = 0;
  nRequete = 0;
  nLignesEnAttente = 0;
  tabTitres.Supprime(0, tabTitres.nGetNbElements());
}

// The titles are copied one by one after the scalar fields, so an exception from xAjoute leaves
// the fields already replaced and the titles incomplete.
void _STVARSQLXX_55::xCopie(const _STVARSQLXX_55& st) {
  // Needed for more than speed: copying onto itself would empty tabTitres below before reading it.
  if (this == &st) return;
  nEnDehors = st.nEnDehors;
  sTypeBase = st.sTypeBase;
  nConnexion = st.nConnexion;
  nLigneCourante = st.nLigneCourante;
  sCodeErreur = st.sCodeErreur;
  sMessageErreur = st.sMessageErreur;
  nNbColonnes = st.nNbColonnes;
  nNbLignes = st.nNbLignes;
  nRequete = st.nRequete;
  nLignesEnAttente = st.nLignesEnAttente;
  tabTitres.Supprime(0, tabTitres.nGetNbElements());
  for (int i = 0; i < st.tabTitres.nGetNbElements(); ++i) tabTitres.xAjoute(st.tabTitres[i]);
}

// The order matters. Queries go first because each was built on a connection, then the
// connections, then the environment, which ODBC does not free while connection handles are still
// allocated on it. Both plain pointers are cleared along with their lists. The manager can be used
// again afterwards, as hChargeHandleODBC makes a new environment on demand.
void CFctSQLManager::FermeSQLManager() {
  m_pclDerniere = nullptr;
  m_tabRequetes.clear();
  m_pclCourante = nullptr;
  m_tabConnexions.clear();
  if (m_hEnvironnement == nullptr) return;
  if (const odbc::STFonctions* pst = odbc::pstFonctions()) pst->FreeHandle(odbc::kHANDLE_ENV, m_hEnvironnement);
  m_hEnvironnement = nullptr;
}

// Creates the environment on first need and keeps it for later connections. Null means the ODBC
// library could not be loaded or refused; nothing is remembered in that case, so the next call
// tries again.
void* CFctSQLManager::hChargeHandleODBC() {
  if (m_hEnvironnement != nullptr) return m_hEnvironnement;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  if (pst == nullptr) return nullptr;
  void* h = nullptr;
  if (!odbc::bReussi(pst->AllocHandle(odbc::kHANDLE_ENV, nullptr, &h)) || h == nullptr) return nullptr;
  // ODBC requires the version to be declared before any connection handle is allocated on the
  // environment. If that fails the handle is freed at once, so m_hEnvironnement never holds a
  // half-prepared one.
  if (!odbc::bReussi(pst->SetEnvAttr(h, odbc::kATTR_ODBC_VERSION, reinterpret_cast<void*>(odbc::kOV_ODBC3),
                                     odbc::kIS_INTEGER))) {
    pst->FreeHandle(odbc::kHANDLE_ENV, h);
    return nullptr;
  }
  m_hEnvironnement = h;
  return h;
}

// Attaches this manager to its new context and records it as the copy of the source, unless the
// map already has an entry for the source. Connections and queries are not copied: the new context
// opens its own.
void CFctSQLManager::vxCopyContext(CContext* pclContexte, const CFctSQLManager* pclSource,
                                   CHashTableBounce* pclCopies, ICopyContextInfo* /*piInfo*/,
                                   unsigned int /*nOptions*/) {
  m_pclContexte = pclContexte;
  if (pclSource == nullptr || pclCopies == nullptr) return;
  if (!pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CFctSQLManager*>(pclSource), this);
}

void CFctSQLManager::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* /*pclInfo*/,
                                        bool bDejaEnregistre) {
  if (bDejaEnregistre || pclCopies == nullptr) return;
  if (!pclCopies->bGetElement(this, nullptr, nullptr)) pclCopies->xAddElement(this, this);
}

void CFctSQLManager::__SetNomBibliothequeODBC(const char* pszNom) { odbc::SetNomBibliotheque(pszNom); }

// ---- Connections

CSQLConnexion* CFctSQLManager::pclGetConnexion(u32 nId) const {
  for (const auto& pcl : m_tabConnexions)
    if (pcl->nGetId() == nId) return pcl.get();
  return nullptr;
}

// Gate for the functions that need a connection: it throws 72001 instead of returning null, so
// callers use the result without a test.
CSQLConnexion* CFctSQLManager::xpclGetCourante() const {
  if (m_pclCourante == nullptr) xThrowError(kFSQL_SOURCE, 1, kFSQL_ERREUR_SANS_CONNEXION);
  return m_pclCourante;
}

// Null without a context, which is why every caller tests it before writing the variables.
_STVARSQLXX_55* CFctSQLManager::__pstVariables() const {
  return m_pclContexte != nullptr ? &m_pclContexte->stGetVarSQL() : nullptr;
}

// Settles the kind, adds the connection to the list, then opens it. A failed opening leaves the
// connection in the list and current, so that its error can still be read; false is returned and
// the identifier stays 0. An engine error thrown while opening is turned into that same result,
// whereas exceptions of other types pass through.
bool CFctSQLManager::xbSQLConnecte(int* pnId, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                   const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszType,
                                   const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) {
  if (pnId != nullptr) *pnId = 0;
  int nGenre = CSQLConnexion::kGENRE_AUCUN;
  if (FSQL_bTexte(pszType)) {
    nGenre = CSQLConnexion::s_nGenreDuType(pszType);
    // A type no kind names: a native access (its driver missing).
    if (nGenre == CSQLConnexion::kGENRE_AUCUN) nGenre = CSQLConnexion::kGENRE_NATIF;
  } else {
    // Without a type the kind is deduced from the source, so an empty source ends here, before any
    // connection is closed or added.
    if (!FSQL_bTexte(pszSource)) return false;
    nGenre = CSQLConnexion::s_nGenreDeLaSource(pszSource);
  }
  (void)pszProvider;
  // The engine's own kind: the others of that kind are closed first.
  if (nGenre == CSQLConnexion::kGENRE_MOTEUR) {
    // Runs backwards because __Retire erases from this same vector: removing index i shifts only
    // the entries above it, which have already been examined.
    for (std::size_t i = m_tabConnexions.size(); i-- > 0;)
      if (m_tabConnexions[i]->nGetGenre() == CSQLConnexion::kGENRE_MOTEUR) __Retire(m_tabConnexions[i].get(), false);
  }
  // The vector holds pointers, so the addresses kept by m_pclCourante and by the queries survive
  // its growth. Identifiers only count up and are not given again after a connection closes.
  m_tabConnexions.push_back(
      std::make_unique<CSQLConnexion>(m_nProchainId++, nGenre, pszSource, pszUtilisateur, pszBase, pszInfoEtendue));
  CSQLConnexion* pcl = m_tabConnexions.back().get();
  m_pclCourante = pcl;
  // The table manager has to be in place before xbOuvre, and only the engine's own kind receives
  // one.
  if (nGenre == CSQLConnexion::kGENRE_MOTEUR && m_pclContexte != nullptr)
    pcl->SetTableManager(m_pclContexte->pclGetTableManager());
  bool b = false;
  try {
    // The ODBC environment is loaded for ODBC connections alone, so the other kinds open without
    // the ODBC library. A null handle is passed on and the opening itself has to report it.
    b = pcl->xbOuvre(nGenre == CSQLConnexion::kGENRE_ODBC ? hChargeHandleODBC() : nullptr, pszMotDePasse);
  } catch (const CXError& clErreur) {
    pcl->SetErreurDe(clErreur);
    b = false;
  }
  // Done before the test of the result, so a failed opening also leaves its error in the
  // variables.
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
  if (!b) return false;
  if (pnId != nullptr) *pnId = static_cast<int>(pcl->nGetId());
  return true;
}

bool CFctSQLManager::xbSQLConnecteWS(int* pnId, const wchar_t* pszAdresse, const wchar_t* pszSource,
                                     const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse) {
  (void)pszAdresse;
  // Goes through the common opening with a fixed type. Because a type is given, the source may be
  // empty here, unlike in an opening that has to deduce its kind.
  return xbSQLConnecte(pnId, pszSource, pszUtilisateur, pszMotDePasse, nullptr, L"SERVICEWEB", nullptr, nullptr);
}

// Removes a connection and all that depends on it. The queries built on it go first, as they hold
// a plain pointer to it, and m_pclDerniere is cleared when its query is among them. pcl is
// destroyed by the erase further down; after that it serves only as an address to compare.
void CFctSQLManager::__Retire(CSQLConnexion* pcl, bool bGardeOuverte) {
  for (std::size_t i = m_tabRequetes.size(); i-- > 0;) {
    if (m_tabRequetes[i]->pclGetConnexion() != pcl) continue;
    if (m_pclDerniere == m_tabRequetes[i].get()) m_pclDerniere = nullptr;
    m_tabRequetes.erase(m_tabRequetes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::size_t nPosition = 0;
  for (; nPosition < m_tabConnexions.size(); ++nPosition)
    if (m_tabConnexions[nPosition].get() == pcl) break;
  if (nPosition == m_tabConnexions.size()) return;
  // No other holder shares a connection of these functions: one kept open
  // would be lost to every caller, so it is closed all the same.
  (void)bGardeOuverte;
  m_tabConnexions.erase(m_tabConnexions.begin() + static_cast<std::ptrdiff_t>(nPosition));
  if (m_pclCourante == pcl) {
    if (m_tabConnexions.empty()) {
      m_pclCourante = nullptr;
    } else {
      // The neighbour before the removed one becomes current, or the new first one. With
      // connections A, B, C, closing B at position 1 leaves A, C and selects index 0, A; closing A
      // at position 0 leaves B, C and selects B.
      m_pclCourante = m_tabConnexions[nPosition > 0 ? nPosition - 1 : 0].get();
    }
  }
}

bool CFctSQLManager::bSQLDeconnecte(int* pn, bool bGardeOuverte) {
  if (pn != nullptr) *pn = 0;
  if (m_pclCourante == nullptr) return false;
  __Retire(m_pclCourante, bGardeOuverte);
  return true;
}

// An unknown identifier leaves the current connection as it was. Queries are not affected by the
// change: each stays on the connection it was executed on.
bool CFctSQLManager::bSQLChangeConnexion(int* pbTrouve, u32 nId) {
  CSQLConnexion* pcl = pclGetConnexion(nId);
  if (pbTrouve != nullptr) *pbTrouve = pcl != nullptr ? 1 : 0;
  if (pcl == nullptr) return false;
  m_pclCourante = pcl;
  return true;
}

// The result is set to 0 before the connection is asked for, so it is defined even when 72001 is
// thrown.
bool CFctSQLManager::xbSQLTransaction(int* pn, int nOperation) {
  if (pn != nullptr) *pn = 0;
  CSQLConnexion* pcl = xpclGetCourante();
  const bool b = pcl->xbTransaction(nOperation);
  if (pn != nullptr) *pn = b ? 1 : 0;
  return b;
}

bool CFctSQLManager::xbSQLListeTables(std::wstring* ps, bool bSysteme, bool bVues) {
  return xpclGetCourante()->xbListeTables(bSysteme, bVues, ps);
}

// Works on the connection of the given identifier, not on the current one, and answers false for
// an unknown identifier instead of throwing.
bool CFctSQLManager::xbSQLColonne(std::wstring* ps, u32 nId, const wchar_t* pszTable) {
  ps->clear();
  CSQLConnexion* pcl = pclGetConnexion(nId);
  if (pcl == nullptr) return false;
  return pcl->xbColonnes(pszTable, ps);
}

bool CFctSQLManager::xbSQLFormatColonne(std::wstring* ps) {
  ps->clear();
  CSQLConnexion* pcl = xpclGetCourante();
  // The engine's own kind answers through its query manager, which gives
  // no formats: the text stays empty.
  if (pcl->nGetGenre() != CSQLConnexion::kGENRE_ODBC) return true;
  return pcl->xbFormats(ps);
}

// Two lists in one, chosen by which arguments hold text. The first alone gives the kinds of
// sources; no second argument, or "ODBC" in any case, gives the data sources declared to ODBC. Any
// other second argument gives an empty text. The result is true throughout, so an absent ODBC
// library shows as an empty list, not as a failure.
bool CFctSQLManager::bSQLListeSource(std::wstring* ps, const wchar_t* psz1, const wchar_t* psz2) {
  ps->clear();
  auto Ajoute = [ps](const std::wstring& s) {
    if (!ps->empty()) *ps += L"\r\n";
    *ps += s;
  };
  auto SourcesODBC = [&]() {
    const odbc::STFonctions* pst = odbc::pstFonctions();
    void* hEnv = hChargeHandleODBC();
    if (pst == nullptr || hEnv == nullptr) return;
    char szNom[256] = {};
    char szDescription[512] = {};
    odbc::SQLSMALLINT n1 = 0, n2 = 0;
    odbc::SQLUSMALLINT nSens = odbc::kFETCH_FIRST;
    // The first call asks for the first source and the later ones for the next. The direction must
    // change after the first success, or the loop would read the same source forever.
    while (odbc::bReussi(pst->DataSources(hEnv, nSens, szNom, sizeof(szNom), &n1, szDescription,
                                          sizeof(szDescription), &n2))) {
      Ajoute(odbc::sDepuisUTF8(szNom, std::char_traits<char>::length(szNom)));
      nSens = odbc::kFETCH_NEXT;
    }
  };
  const bool b1 = FSQL_bTexte(psz1);
  const bool b2 = FSQL_bTexte(psz2);
  if (b1 && !b2) {
    // The kinds of sources: ODBC and the engine's own (no native-access
    // driver is present).
    Ajoute(L"ODBC");
    Ajoute(CSQLConnexion::s_pszNomGenre(CSQLConnexion::kGENRE_MOTEUR));
    return true;
  }
  if (!b2 || FSQL_bEgalSansCasse(std::wstring(L"ODBC"), psz2)) SourcesODBC();
  return true;
}

// ---- Queries

CSQLRequete* CFctSQLManager::_xpclGetRequete(const wchar_t* pszNom, bool bAbsenceAdmise) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (m_pclDerniere != nullptr && FSQL_bEgalSansCasse(m_pclDerniere->sGetNom(), psz)) return m_pclDerniere;
  for (const auto& pcl : m_tabRequetes) {
    if (FSQL_bEgalSansCasse(pcl->sGetNom(), psz)) {
      m_pclDerniere = pcl.get();
      return m_pclDerniere;
    }
  }
  if (!bAbsenceAdmise) xThrowError(kFSQL_SOURCE, 2, kFSQL_ERREUR_SANS_REQUETE, psz);
  return nullptr;
}

// Destroys the query of that name, if there is one. Stopping at the first match is enough because
// both functions that add a query call this first, which keeps names unique without regard to
// case.
void CFctSQLManager::__RetireRequete(const wchar_t* pszNom) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  for (std::size_t i = 0; i < m_tabRequetes.size(); ++i) {
    if (!FSQL_bEgalSansCasse(m_tabRequetes[i]->sGetNom(), psz)) continue;
    // Must come before the erase, otherwise the next lookup would read the name of a destroyed
    // query.
    if (m_pclDerniere == m_tabRequetes[i].get()) m_pclDerniere = nullptr;
    m_tabRequetes.erase(m_tabRequetes.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// Replaces any query of the same name: after "Q1", executing "q1" drops the first one with its
// results. The connection is obtained first, so with none open 72001 is thrown and the old query
// is kept. The new query stays registered when the execution fails, which lets xSQLInfoGene be
// called on it by name.
bool CFctSQLManager::xbSQLExec(int* pn, const wchar_t* pszSQL, const wchar_t* pszNom) {
  if (pn != nullptr) *pn = 0;
  CSQLConnexion* pcl = xpclGetCourante();
  __RetireRequete(pszNom);
  m_tabRequetes.push_back(std::make_unique<CSQLRequete>(pszNom, pcl, false));
  CSQLRequete* pclRequete = m_tabRequetes.back().get();
  m_pclDerniere = pclRequete;
  bool b = false;
  try {
    b = pclRequete->xbExecute(pszSQL);
  } catch (const CXError& clErreur) {
    // An engine error stays on the connection, as a driver's does.
    pcl->SetErreurDe(clErreur);
    b = false;
  }
  // Written after success and failure alike, once the error has been put on the connection.
  if (_STVARSQLXX_55* pst = __pstVariables()) pclRequete->EcritVariables(pst);
  if (pn != nullptr) *pn = b ? 1 : 0;
  return b;
}

// Registers a query under the name without executing anything, for an error that arose before
// there was a statement to run. Later calls with that name then find a query and the connection
// carries the error, instead of 72002 being thrown.
void CFctSQLManager::xAjouteRequeteError(const wchar_t* pszNom, const CXError& clErreur) {
  CSQLConnexion* pcl = xpclGetCourante();
  __RetireRequete(pszNom);
  m_tabRequetes.push_back(std::make_unique<CSQLRequete>(pszNom, pcl, true));
  m_pclDerniere = m_tabRequetes.back().get();
  pcl->SetErreurDe(clErreur);
}

// The pattern of the five moves: find the query, move it, then refresh the SQL variables so the
// program sees the new position. If the move throws, the variables keep their earlier values.
void CFctSQLManager::xSQLPremier(const wchar_t* pszNom, int nLignes) {
  CSQLRequete* pcl = __xpclRequete(pszNom);
  pcl->xPremier(nLignes);
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
}

void CFctSQLManager::xSQLSuivant(const wchar_t* pszNom) {
  CSQLRequete* pcl = __xpclRequete(pszNom);
  pcl->xSuivant();
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
}

void CFctSQLManager::xSQLPrecedent(const wchar_t* pszNom) {
  CSQLRequete* pcl = __xpclRequete(pszNom);
  pcl->xPrecedent();
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
}

void CFctSQLManager::xSQLDernier(const wchar_t* pszNom) {
  CSQLRequete* pcl = __xpclRequete(pszNom);
  pcl->xDernier();
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
}

void CFctSQLManager::xSQLPositionne(const wchar_t* pszNom, i64 nLigne) {
  CSQLRequete* pcl = __xpclRequete(pszNom);
  pcl->xPositionne(nLigne);
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
}

// The return value tells whether the query exists and the end is reported apart: on reaching it
// the function still returns true, with *pbFin at 1. A missing query gives false and leaves *pbFin
// unwritten.
bool CFctSQLManager::bSQLAvance(int* pbFin, const wchar_t* pszNom) {
  CSQLRequete* pcl = _xpclGetRequete(pszNom, true);
  if (pcl == nullptr) return false;
  bool bFin = true;
  pcl->xAvance(&bFin);
  if (pbFin != nullptr) *pbFin = bFin ? 1 : 0;
  if (_STVARSQLXX_55* pst = __pstVariables()) pcl->EcritVariables(pst);
  return true;
}

bool CFctSQLManager::xbSQLCol(CAny* pcl, const wchar_t* pszNom, int nColonne) {
  return __xpclRequete(pszNom)->bLitColonne(nColonne, pcl);
}

// Unlike xbSQLCol, answers false for an unknown query instead of raising an error.
bool CFctSQLManager::bSQLLitCol(CAny* pcl, const wchar_t* pszNom, int nColonne) {
  CSQLRequete* pclRequete = _xpclGetRequete(pszNom, true);
  return pclRequete != nullptr && pclRequete->bLitColonne(nColonne, pcl);
}

// On success the caller receives one reference and has to release it; on failure *ppcl is not
// written. An empty column is a success and gives a memo on which no data was set, so it can be
// told from a column that could not be read.
bool CFctSQLManager::bSQLLitMemo(CKLMemoImage** ppcl, const wchar_t* pszNom, int nColonne) {
  const CSQLRequete* pclRequete = _xpclGetRequete(pszNom, true);
  std::string sOctets;
  if (pclRequete == nullptr || !pclRequete->bLitOctets(nColonne, &sOctets)) return false;
  auto* pcl = new CKLMemoImage();
  pcl->dwAddRef();
  if (!sOctets.empty())
    pcl->SetBinData(CKLBIN(reinterpret_cast<const unsigned char*>(sOctets.data()), static_cast<int>(sOctets.size())));
  *ppcl = pcl;
  return true;
}

bool CFctSQLManager::xbSQLLitColForSQLTable(CAny* pcl, const wchar_t* pszNom) {
  std::wstring s;
  if (!__xpclRequete(pszNom)->bLitLigne(&s)) return false;
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  // The type has to be set before pclGetKind is called, because the text is stored through the
  // kind object that goes with the type. On a false return above, the value keeps its previous
  // type and content.
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
  return true;
}

// Forms 0 and 128 ask sColonnes for its plain answer (false); every other form passes true.
bool CFctSQLManager::xbSQLColonneReq(std::wstring* ps, const wchar_t* pszNom, int nForme) {
  *ps = __xpclRequete(pszNom)->sColonnes(nForme != 0 && nForme != 128);
  return true;
}

// With a name the variables describe that query, without one the current connection. The lookup is
// made even when there is no context to write to, so a missing connection still raises its error.
void CFctSQLManager::xSQLInfoGene(const wchar_t* pszNom) {
  _STVARSQLXX_55* pst = __pstVariables();
  if (FSQL_bTexte(pszNom)) {
    CSQLRequete* pcl = __xpclRequete(pszNom);
    if (pst != nullptr) pcl->EcritVariables(pst);
    return;
  }
  CSQLConnexion* pcl = xpclGetCourante();
  if (pst != nullptr) pcl->EcritVariables(pst);
}

// *pn repeats the return value: 1 only when the query exists and accepted the new value.
bool CFctSQLManager::bSQLModifie(int* pn, const wchar_t* pszNom, int nColonne, const wchar_t* pszValeur) {
  if (pn != nullptr) *pn = 0;
  CSQLRequete* pcl = _xpclGetRequete(pszNom, true);
  if (pcl == nullptr || !pcl->bModifie(nColonne, pszValeur)) return false;
  if (pn != nullptr) *pn = 1;
  return true;
}

// Returns true in both cases, the answer being in *pn. The lookup also makes the query found the
// last used one.
bool CFctSQLManager::bSQLReqExiste(int* pn, const wchar_t* pszNom) {
  const bool b = _xpclGetRequete(pszNom, true) != nullptr;
  if (pn != nullptr) *pn = b ? 1 : 0;
  return true;
}

// Closing a query that does not exist is not an error: the return is true and *pn is 0. The
// existence is noted first because the query is gone after __RetireRequete.
bool CFctSQLManager::bSQLFerme(int* pn, const wchar_t* pszNom) {
  const bool b = _xpclGetRequete(pszNom, true) != nullptr;
  if (b) __RetireRequete(pszNom);
  if (pn != nullptr) *pn = b ? 1 : 0;
  return true;
}

bool CFctSQLManager::bSQLAssocie(const wchar_t* pszNom, int nNombre, IKLVariable** ppiVariables) {
  CSQLRequete* pcl = _xpclGetRequete(pszNom, true);
  if (pcl == nullptr) return false;
  pcl->Associe(nNombre, ppiVariables);
  return true;
}

bool CFctSQLManager::xbSQLBloque(int* pn, const wchar_t* pszNom, const wchar_t* pszMode) {
  if (pn != nullptr) *pn = 0;
  (void)pszNom;
  (void)pszMode;
  // Called for its check alone: without a connection the caller gets 72001, and 72321 only when
  // there is one. Neither path returns normally.
  xpclGetCourante();
  xThrowError(kFSQL_SOURCE, 3, kFSQL_ERREUR_NON_OFFERTE);
}

}  // namespace vj
