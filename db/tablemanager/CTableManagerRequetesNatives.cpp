// Queries run elsewhere than in the engine: on a native database through
// its driver (numbered per table manager), or on a database server, whose
// request names every table of the query with its description and
// connection so that the server can run it alone.
//
// The request of a server query of SQL text, in parts:
//   1  u32 count, u8 explicit (1: the caller named the connection, then no
//      entries), then per distinct table: its name (nullable string), u8 0
//      or its description (CTableDesc::bSerializeCS, first byte 33), u8
//      simple view (servers with function 122), u32 its connection's id
//   2  the text settings (CCompatAnsiUnicode::Serialise)
//   3  u8 1 and the parameter record (its client/server form), or u8 0
// A compiled query sends the parameter values as part 1, the text settings
// as part 2.
//
// The reply of code 3 (a statement without rows), part 0:
//   i64 last automatic id (-1: none)
//   u32 records processed           (servers with function 29)
//   u32 count, then the table names (servers with function 38), each as a
//       zero-terminated text (UTF-8 with function 106, else Windows-1252)
#include <mutex>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryNative.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TableManagerSQLErreurs.h"
#include "include/ICommandeSql.h"
#include "include/IRequeteManager.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringArray.h"
#include "util/strings/CXYString.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTMRN_ERREUR_EPUISE = 72327;
constexpr unsigned int kTMRN_ERREUR_SERVEURS = 73212;
// Never handed out as a number; reaching it means the numbers are used up.
constexpr u32 kTMRN_NUMERO_EPUISE = 0xFFFFFFFFu;
// Functions of the server read here.
constexpr int kTMRN_FONC_ENREGISTREMENTS = 29;
constexpr int kTMRN_FONC_TABLES = 38;
constexpr int kTMRN_FONC_VUE_SIMPLE = 122;
// Reply codes of a server query.
constexpr u32 kTMRN_LIGNES = 2;
constexpr u32 kTMRN_SANS_LIGNES = 3;
// The creation parameter of the view a server made of a query's result.
constexpr u32 kTMRN_PARAMETRE_VUE_TEXTE = 1000;
constexpr u32 kTMRN_PARAMETRE_VUE_COMPILEE = 100;
constexpr unsigned int kTMRN_CP1252 = 1252;

// Gives back the references of the connections gathered for a request.
struct STTMRN_Connexions {
  // Each entry must be non-null and already carry a reference for this list, because the
  // destructor releases without a test.
  std::vector<CNAQBConnection*> tab;
  STTMRN_Connexions() = default;
  STTMRN_Connexions(const STTMRN_Connexions&) = delete;
  STTMRN_Connexions& operator=(const STTMRN_Connexions&) = delete;
  ~STTMRN_Connexions() {
    for (CNAQBConnection* pcl : tab) pcl->dwRelease();
  }
};

// The table manager's section given up for a scope, taken back at the same
// depth at its end, errors included.
class CTMRN_HorsSection {
 public:
  // Unlike CHorsSection, this neither takes the query-initialisation mutex nor clears an error, so
  // a caller that enters the SQL library must lock the mutex itself.
  explicit CTMRN_HorsSection(const CTableManager* pcl) : m_pcl(pcl), m_nProfondeur(pcl->nLeaveCritical()) {}
  ~CTMRN_HorsSection() { Reprend(); }
  void Reprend() {
    m_pcl->EnterCritical(m_nProfondeur);
    // The destructor calls this method again, so the depth is cleared once restored. After leaving
    // 2 levels, an explicit call enters 2 and the destructor then asks for 0.
    m_nProfondeur = 0;
  }
  CTMRN_HorsSection(const CTMRN_HorsSection&) = delete;
  CTMRN_HorsSection& operator=(const CTMRN_HorsSection&) = delete;

 private:
  const CTableManager* m_pcl;
  int m_nProfondeur;
};

// The table names of a statement, in its order.
void TMRN_Tables(ICommandeSql* piCommande, std::vector<std::wstring>* ptab) {
  // The names are copied, so they outlive the statement, which a caller may release right
  // afterwards. Null entries are skipped, while repeated names are kept and filtered when the
  // request is written.
  const CTStringArray& tab = piCommande->clGetTabFichierRequete();
  for (int i = 0; i < tab.nGetNbElement(); ++i) {
    const CTString* pcl = tab[i];
    if (pcl != nullptr) ptab->emplace_back(pcl->pszGet());
  }
}

// Gives an empty text rather than null when the connection, its description or its database name
// is missing, so the result can go straight into an error.
const wchar_t* TMRN_pszBase(const CNAQBConnection* pcl) {
  const CNAQBConnectionDescription* pclDesc = pcl != nullptr ? pcl->pclGetDescription() : nullptr;
  return pclDesc != nullptr && pclDesc->pszGetConnectionDataBase() != nullptr ? pclDesc->pszGetConnectionDataBase()
                                                                              : L"";
}

}  // namespace

u32 CTableManager::__xnNextNativeQueryId() {
  // Held over the test and the increment, so two threads cannot receive the same number.
  const CSection cs(this);
  // The highest number given is 0xFFFFFFFE. The call after that finds the reserved value next and
  // throws, leaving the counter unchanged, so later calls fail in the same way instead of wrapping
  // round to 0.
  if (m_nLastNativeQueryId + 1 == kTMRN_NUMERO_EPUISE) xThrowError(kTM_SOURCE, 140, kTMRN_ERREUR_EPUISE);
  return ++m_nLastNativeQueryId;
}

// Null is a normal result here: the statement was a prepared one run again, or the driver gave
// back no table. Otherwise the caller receives an access that carries one table manager reference.
CDataAccess* CTableManager::__xpclInitNewQueryNative(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc,
                                                     int nMode, ISQLParserInformation* piInfoParseur,
                                                     const IQueryExecution* piExecution) {
  if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 141, kQB_ERREUR_GPF);
  // Going through u32 keeps the upper half zero. A mode with bit 31 set becomes
  // 0x0000000080000000; converting the negative int directly would give 0xFFFFFFFF80000000 and
  // switch on 32 unrelated options.
  const u64 nOptions = static_cast<u32>(nMode);
  // A query prepared earlier runs again under its number, without rows.
  if (CQueryParametersValue* pclParametres = xpclGetQueryParameterValue(pszNom, false);
      pclParametres != nullptr && pclParametres->bQueryPrepared() &&
      (nOptions & CQueryNative::kOPT_NOUVELLE_EXECUTION) == 0) {
    CQueryNative::xExecutePreparedQuery(pclParametres->dwGetNativeQueryId(), this, pszNom, pclDesc, nOptions);
    return nullptr;
  }
  // The number is spent even if the run fails, so gaps between the numbers of live queries are
  // normal.
  const u32 nId = __xnNextNativeQueryId();
  CQueryNative* pclTable =
      CQueryNative::xExecuteQuery(nId, this, pszNom, pclDesc, nOptions, piInfoParseur, piExecution);
  if (pclTable == nullptr) return nullptr;
  CQueryAccessNative* pclAcces = nullptr;
  // From here two things must be undone on an error: the table returned by the driver and the
  // access, which is still null if its parameters or its allocation failed.
  try {
    const CParametresTenus pclParametres = xpclTakeDataAccessParameters(pszNom, nullptr, true, true);
    pclAcces = new CQueryAccessNative(pszNom, pclParametres.get(), m_pclContext, 0);
    pclAcces->AddTMRef();
    pclAcces->xInit(nId, pclTable);
    pclAcces->xAddItemDatasToDataAccess(pclAcces->pclGetTableDesc());
  } catch (...) {
    // The access goes first, then this method's own hold on the table, which is given up on the
    // successful path too.
    if (pclAcces != nullptr) pclAcces->dwTMRelease();
    ReleaseTable(pclTable, 0);
    throw;
  }
  // The access holds the table now.
  ReleaseTable(pclTable, 0);
  return pclAcces;
}

IDataAccess* CTableManager::vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                                         ISQLParserInformation* piInfoParseur,
                                                         const IQueryExecution* piExecution) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = xpclGetNAQBConnectionDescription(pszConnexion);
  // Gives the description back at the end of the scope, whether the run returns or throws.
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc, true);
  return __xpclInitNewQueryNative(pszNom, pclDesc, nMode, piInfoParseur, piExecution);
}

// Finds the one server that can run the statement: the first table sets *ppclCnx, with a reference
// the caller must release, and the others must agree with it. That reference exists even if a
// later table throws. With A on one server and B on another, A sets the connection, B raises
// 73212, and the catch in __xpclInitNewQueryCSTables releases it.
void CTableManager::__xCheckQueryFile(const wchar_t* pszNom, const std::vector<std::wstring>& tabTables,
                                      CNAQBConnection** ppclCnx) {
  for (const std::wstring& sTable : tabTables) {
    CNAQBConnectionDescription* pclDesc = nullptr;
    try {
      pclDesc = xpclGetNAQBConnectionDescription(sTable.c_str());
    } catch (const CXError&) {
      // A failed lookup is reported like a table that is not on a server, with 73212 and the name
      // of the query.
      pclDesc = nullptr;
    }
    const CTenueReference<CNAQBConnectionDescription> ref(pclDesc, true);
    if (pclDesc == nullptr || pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
      xThrowError(kTM_SOURCE, 143, kTMRN_ERREUR_SERVEURS, pszNom);
    CNAQBConnection* pclCnx = xpclGetConnection(pclDesc, 1, 1);
    if (*ppclCnx == nullptr) {
      pclCnx->dwAddRef();
      *ppclCnx = pclCnx;
    } else if (pclCnx->pclGetClient() != (*ppclCnx)->pclGetClient()) {
      xThrowError(kTM_SOURCE, 144, kTMRN_ERREUR_SERVEURS, pszNom);
    }
  }
}

// Writes part 1 for a query whose caller named no connection. The connections whose ids are
// written are kept in ptabConnexions with a reference each, so they remain until the reply has
// been handled.
void CTableManager::__xCheckAndSerializeQuery(const wchar_t* pszNom, const std::vector<std::wstring>& tabTables,
                                              CNAQBConnection** ppclCnx,
                                              std::vector<CNAQBConnection*>* ptabConnexions,
                                              CCorpsClientServeur* pclRequete) {
  __xCheckQueryFile(pszNom, tabTables, ppclCnx);
  // An empty list of tables leaves no connection to run on and ends with the same error as tables
  // of different servers.
  if (*ppclCnx == nullptr) xThrowError(kTM_SOURCE, 145, kTMRN_ERREUR_SERVEURS, pszNom);
  if (!(*ppclCnx)->bEstOuverte()) (*ppclCnx)->xOpen(this);
  CQBClient* pclClient = (*ppclCnx)->pclGetClient();
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, 146, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer* pclPartie = pclRequete->pclGetBufferPourAjoutPartie();
  // The count is not known yet because repeated names are dropped, so its place is reserved and
  // filled after the loop. For the names A, B, A, two entries are written and the count becomes 2.
  const unsigned long nOffsetNombre = pclPartie->dwReserveNombreElement();
  const u8 byExplicite = 0;
  pclPartie->Set(&byExplicite, 1);
  std::vector<std::wstring> tabVus;
  u32 nEntrees = 0;
  for (const std::wstring& sTable : tabTables) {
    // Names are compared through this key, but the entry carries the name as it was first spelled
    // in the statement.
    const std::wstring sCle = QBMISC_sNomCompare(sTable.c_str());
    bool bVu = false;
    for (const std::wstring& s : tabVus) bVu = bVu || s == sCle;
    if (bVu) continue;
    tabVus.push_back(sCle);
    CSerialiseClientServeur::SetNullableString(&clPair, pclPartie, sTable.c_str());
    int eKind = -1;
    const bool bVue = bTableNameExists(sTable.c_str(), &eKind) && eKind == kOBJET_REQUETE;
    // A view, or a name already open as a data access, is sent without a description. For the
    // other names a description is required.
    if (bVue || pclGetUserDataAccessIfOpened(sTable.c_str()) != nullptr) {
      const u8 by = 0;
      pclPartie->Set(&by, 1);
    } else {
      CHashTableDesc::eTABLEDESCORIGINE eOrigine{};
      const CTableDesc* pclDesc = xpclGetTableDesc(sTable.c_str(), &eOrigine);
      _CXErrorModule7 clErreur;
      if (pclDesc == nullptr || !pclDesc->bSerializeCS(pclPartie, &clPair, 0, &clErreur)) {
        // The specific error is preferred when the description left one; otherwise the general
        // engine error is raised.
        if (clErreur.nGetUserErrorCode() != 0) throw clErreur;
        xThrowError(kTM_SOURCE, 147, kQB_ERREUR_GPF);
      }
    }
    // The byte may be written only for a server that expects it. One without function 122 would
    // read it as the first byte of the connection's id, and the rest of the part would be shifted.
    if (pclClient->vbIsFoncSupported(kTMRN_FONC_VUE_SIMPLE)) {
      const u8 by = bVue ? 1 : 0;
      pclPartie->Set(&by, 1);
    }
    // The table's own connection (its server is the query's, checked above).
    CNAQBConnectionDescription* pclDescCnx = xpclGetNAQBConnectionDescription(sTable.c_str());
    const CTenueReference<CNAQBConnectionDescription> ref(pclDescCnx, true);
    CNAQBConnection* pclCnx = xpclGetConnection(pclDescCnx, 1, 1);
    CQBClient::s_Ajoute32(pclPartie, pclCnx->dwGetIdCS());
    // Space is reserved before the reference is taken, so push_back cannot fail between the two
    // and leave a reference that nobody releases.
    ptabConnexions->reserve(ptabConnexions->size() + 1);
    pclCnx->dwAddRef();
    ptabConnexions->push_back(pclCnx);
    ++nEntrees;
  }
  pclPartie->SetNombreElement(nOffsetNombre, nEntrees);
  pclRequete->bFinBufferPourAjoutPartie();
}

// Strict reader: a field that is cut short, an impossible count or bytes left over make it return
// false, and *pst is written only once the whole part has been read.
bool CTableManager::s_bLitReponseSansLignes(const IFoncSupported* piPeer, const u8* p, u64 n,
                                            STReponseSansLignes* pst) {
  CVJBuffer cl;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &cl)) return false;
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Tests the remaining size first, so a short reply is refused instead of being partly read.
  const auto bLit = [&cl](void* pv, unsigned long nOctets) { return cl.dwGetReste() >= nOctets && cl.Get(pv, nOctets); };
  // Without a peer no function counts as supported, and the part must then be exactly the 8 bytes
  // of the automatic id.
  const auto bFonc = [piPeer](int nFonction) { return piPeer != nullptr && piPeer->bIsFoncSupported(nFonction); };
  STReponseSansLignes st;
  u8 ab[8];
  if (!bLit(ab, 8)) return false;
  u64 ll = 0;
  // The id comes lowest byte first, so the loop starts from the last one. The bytes 2A 00 00 00 00
  // 00 00 00 give 42, and eight FF bytes give -1, the value for no id.
  for (int i = 7; i >= 0; --i) ll = ll << 8 | ab[i];
  st.llDernierIdAuto = static_cast<i64>(ll);
  // Reads a u32, lowest byte first: 02 01 00 00 gives 258.
  const auto bLit32 = [&](u32* pn) {
    if (!bLit(ab, 4)) return false;
    *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
          static_cast<u32>(ab[3]) << 24;
    return true;
  };
  if (bFonc(kTMRN_FONC_ENREGISTREMENTS)) {
    if (!bLit32(&st.nEnregistrements)) return false;
    // Lets the caller tell a count of 0 from a server that sends no count.
    st.bEnregistrements = true;
  }
  if (bFonc(kTMRN_FONC_TABLES)) {
    u32 nTables = 0;
    if (!bLit32(&nTables)) return false;
    // Each name takes at least its terminator.
    if (nTables > cl.dwGetReste()) return false;
    const CVJBuffer::EModeTString eMode =
        bFonc(IFoncSupported::kFONC_UNICODE) ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI;
    st.tabTables.reserve(nTables);
    for (u32 i = 0; i < nTables; ++i) {
      // The first call has no buffer and only gives the length; the second one fills a buffer of
      // that size. The length must include the terminator, since the buffer is then used as a
      // zero-terminated text.
      const int nLongueur = cl.nReadString(nullptr, -1, eMode, kTMRN_CP1252);
      if (nLongueur <= 0) return false;
      std::vector<wchar_t> tab(static_cast<std::size_t>(nLongueur));
      if (cl.nReadString(tab.data(), nLongueur, eMode, kTMRN_CP1252) < 0) return false;
      st.tabTables.emplace_back(tab.data());
    }
  }
  // Leftover bytes mean that the two sides disagree on the functions supported, so what was read
  // is not used.
  if (cl.dwGetReste() != 0) return false;
  *pst = std::move(st);
  return true;
}

void CTableManager::__xAppliqueReponseSansLignes(CNAQBConnection* pclCnx, const CVJBuffer& clReponse) {
  CQBClient* pclClient = pclCnx->pclGetClient();
  const CQBClient::CPair clPair(pclClient);
  STReponseSansLignes st;
  if (!s_bLitReponseSansLignes(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), &st))
    xThrowError(kTM_SOURCE, 148, kQB_ERREUR_GPF);
  // Both are the context's, where the SQL statements run here leave theirs.
  if (st.llDernierIdAuto != -1) m_pclContext->SetLastIdAuto(st.llDernierIdAuto);
  // Without a count from the server, the context keeps the one it had.
  if (st.bEnregistrements) m_pclContext->SetNbEnrTraiteRequete(st.nEnregistrements);
  // The statement ran on the server, so pages of these tables held by the client may no longer
  // match them.
  for (const std::wstring& s : st.tabTables) CCacheClient::InvalidatePageOfTable(s.c_str());
}

CDataAccess* CTableManager::__xpclInitNewQueryCS(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc,
                                                 int nMode, const wchar_t* pszTexte,
                                                 CQueryParametersValue* pclParametres, ICommandeSql* piCommande) {
  std::vector<std::wstring> tabTables;
  // The tables are needed only to find the connection. When the caller named one, the text is not
  // parsed here and the list stays empty.
  if (pclDesc == nullptr) {
    if (piCommande != nullptr) {
      // The SQL library has already analysed this statement, so its table list is taken without a
      // second parse.
      TMRN_Tables(piCommande, &tabTables);
    } else {
      // Parsed here: the section given up, the query initialisation held.
      const CTMRN_HorsSection clHors(this);
      // Locked after the section is left, and unlocked before it is taken back because locals are
      // destroyed in reverse order.
      const std::lock_guard<std::recursive_mutex> clInit(m_mutexQueryInit);
      IRequeteManager* piManager = CQBManager::xpiGetRequeteManager();
      // Declared after the lock, so the statement and then the manager it came from are given back
      // while the mutex is still held, on errors too.
      struct STRend {
        IRequeteManager* pi;
        ICommandeSql* piCommande = nullptr;
        ~STRend() {
          if (piCommande != nullptr) piCommande->dwExternalRelease();
          CQBManager::FreeRequeteManager(pi);
        }
      } clRend{piManager};
      _CXErrorModule7 clErreur;
      clRend.piCommande =
          piManager->piStartAnalyse(&clErreur, this, CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L""), nMode);
      if (clRend.piCommande == nullptr) {
        if (clErreur.nGetUserErrorCode() != 0) throw static_cast<CXError&>(clErreur);
        xThrowError(kTM_SOURCE, 149, kQB_ERREUR_GPF);
      }
      TMRN_Tables(clRend.piCommande, &tabTables);
    }
  }
  return __xpclInitNewQueryCSTables(pszNom, pclDesc, nMode, pszTexte, pclParametres, tabTables);
}

// Builds the request, sends it and handles the reply for a server query given as text. With a
// description the connection is known at once; without one, tabTables decides it.
CDataAccess* CTableManager::__xpclInitNewQueryCSTables(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc,
                                                       int nMode, const wchar_t* pszTexte,
                                                       CQueryParametersValue* pclParametres,
                                                       const std::vector<std::wstring>& tabTables) {
  CCorpsClientServeur clRequete;
  clRequete.InitSerialisation();
  CNAQBConnection* pclCnx = nullptr;
  if (pclDesc != nullptr) {
    pclCnx = xpclGetConnection(pclDesc, 1, 1);
    pclCnx->dwAddRef();
  }
  // Takes over the reference added just above, so it is given back on each way out. It holds null
  // when no connection was named.
  const CTenueReference<CNAQBConnection> refCnx(pclCnx, true);
  // Declared outside the inner block, so the connections named in the request are still held while
  // the reply is handled.
  STTMRN_Connexions stConnexions;
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  u32 dwStatut = 0;
  {
    // The server may call back into the table manager meanwhile.
    CTMRN_HorsSection clHors(this);
    if (pclCnx != nullptr) {
      CVJBuffer* pclPartie = clRequete.pclGetBufferPourAjoutPartie();
      // With a named connection, part 1 is just five bytes: a u32 count of 0 and the byte 1.
      CQBClient::s_Ajoute32(pclPartie, 0);
      const u8 byExplicite = 1;
      pclPartie->Set(&byExplicite, 1);
      clRequete.bFinBufferPourAjoutPartie();
    } else {
      CNAQBConnection* pclTrouvee = nullptr;
      try {
        __xCheckAndSerializeQuery(pszNom, tabTables, &pclTrouvee, &stConnexions.tab, &clRequete);
      } catch (...) {
        // The check may already have set a connection, with its reference, before it threw, and
        // refTrouvee does not exist yet to release it.
        if (pclTrouvee != nullptr) pclTrouvee->dwRelease();
        throw;
      }
      pclCnx = pclTrouvee;
    }
    // Holds only a connection found through the tables. A named one already belongs to refCnx, and
    // a second owner would release it twice.
    const CTenueReference<CNAQBConnection> refTrouvee(pclDesc == nullptr ? pclCnx : nullptr, true);
    __xEcritReglagesTexte(&clRequete);
    CVJBuffer* pclPartie = clRequete.pclGetBufferPourAjoutPartie();
    const u8 byParametres = pclParametres != nullptr ? 1 : 0;
    pclPartie->Set(&byParametres, 1);
    if (pclParametres != nullptr) {
      // In the form the server's functions take; a value the server could
      // not read back goes nowhere.
      if (pclCnx == nullptr || pclCnx->pclGetClient() == nullptr) xThrowError(kTM_SOURCE, 151, kQB_ERREUR_GPF);
      // Which fields are written depends on the functions this server supports, so the record
      // cannot be written until the connection is known.
      const CQBClient::CPair clPair(pclCnx->pclGetClient());
      if (!pclParametres->bSerializeCS(pclPartie, &clPair, 0)) xThrowError(kTM_SOURCE, 158, kQB_ERREUR_GPF);
    }
    clRequete.bFinBufferPourAjoutPartie();
    clRequete.bTermineSerialisation();
    dwStatut = __dwSendQueryToServer(pclCnx, pszNom, pszTexte, nMode, clRequete.clGetCorps(), &clReponse, &clErreur);
    // Taken back before the reply is handled, because that step changes the context and may create
    // an access. If the send throws, the destructor does it instead.
    clHors.Reprend();
    return __xpclTraiteReponseCS(pclCnx, dwStatut, clReponse, clErreur, false, pszNom, nMode, &stConnexions.tab);
  }
}

// bAttacheConnexion is true for a compiled query and false for text. It selects the creation
// parameter of the view, 100 or 1000, and whether a failure also carries the connection itself.
CDataAccess* CTableManager::__xpclTraiteReponseCS(CNAQBConnection* pclCnx, u32 dwStatut, const CVJBuffer& clReponse,
                                                  CXError& clErreur, bool bAttacheConnexion, const wchar_t* pszNom,
                                                  int nMode, const std::vector<CNAQBConnection*>* ptabConnexions) {
  switch (dwStatut) {
    case kTMRN_LIGNES:
      // The server made a view of the result; a compiled query's view is
      // created with the creation parameter of a local one.
      return __xpclVueRequeteServeur(pclCnx, pszNom, nMode, clReponse, ptabConnexions,
                                     bAttacheConnexion ? kTMRN_PARAMETRE_VUE_COMPILEE : kTMRN_PARAMETRE_VUE_TEXTE);
    case kTMRN_SANS_LIGNES:
      __xAppliqueReponseSansLignes(pclCnx, clReponse);
      return nullptr;
    case CQBClient::kSTATUT_ERREUR:
    case CQBClient::kSTATUT_AUCUNE_REPONSE:
      // An error must leave with a code, so one that arrived empty gets the general engine error
      // before the database name is added.
      if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      clErreur.AddInfo(CXError::EIT_INFOSERVEUR, TMRN_pszBase(pclCnx));
      if (bAttacheConnexion) clErreur.AddInfo(CXError::EIT_POINTEUR, pclCnx);
      throw clErreur;
    // Another status gives null, as a statement without rows does, but leaves the context
    // untouched.
    default:
      return nullptr;
  }
}

void CTableManager::__xEcritReglagesTexte(CCorpsClientServeur* pclRequete) const {
  // The settings start from Version16 here, whereas the local queries start from Invalide, before
  // __GetCompatAnsiUnicode is asked.
  CCompatAnsiUnicode clCompat = CCompatAnsiUnicode::Version16;
  __GetCompatAnsiUnicode(&clCompat);
  CVJBufferMark clSection;
  clCompat.Serialise(clSection);
  CVJBuffer* pclPartie = pclRequete->pclGetBufferPourAjoutPartie();
  // With nothing to write the part is still opened and closed, so the parts after it keep their
  // place.
  if (clSection.dwGetSize() != 0)
    pclPartie->Set(clSection.pGetBuffer(), static_cast<unsigned long>(clSection.dwGetSize()));
  pclRequete->bFinBufferPourAjoutPartie();
}

CDataAccess* CTableManager::__xpclInitNewQueryCS(const wchar_t* pszNom, CNAQBConnection* pclCnx, int nMode,
                                                 const CVJBuffer& clCompile, int nParametres, const CAny* pValeurs) {
  if (pclCnx == nullptr || pclCnx->pclGetClient() == nullptr) xThrowError(kTM_SOURCE, 153, kQB_ERREUR_GPF);
  CQBClient* pclClient = pclCnx->pclGetClient();
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clRequete;
  clRequete.InitSerialisation();
  CVJBuffer* pclPartie = clRequete.pclGetBufferPourAjoutPartie();
  // The parameter values: their count, then each value.
  CQBClient::s_Ajoute32(pclPartie, static_cast<u32>(nParametres > 0 ? nParametres : 0));
  for (int i = 0; i < nParametres; ++i) {
    // A value that cannot be written stops the query before anything is sent.
    if (!CSerialiseClientServeur::bSerializeCAnyCS(pclPartie, pValeurs[i], &clPair, 0))
      xThrowError(kTM_SOURCE, 154, kQB_ERREUR_GPF);
  }
  clRequete.bFinBufferPourAjoutPartie();
  __xEcritReglagesTexte(&clRequete);
  clRequete.bTermineSerialisation();
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 dwStatut = pclClient->dwHExecuteRequeteSession(m_nIdContexte, clCompile, pszNom, static_cast<u32>(nMode),
                                                           1, clRequete.clGetCorps(), &clReponse, &clErreur);
  return __xpclTraiteReponseCS(pclCnx, dwStatut, clReponse, clErreur, true, pszNom, nMode);
}

// Turns a compiled query into SQL text for a server that cannot read its compiled form, then sends
// it like any other text query.
CDataAccess* CTableManager::__xpclInitNewQueryCS16(IRequeteManager* piManager, const wchar_t* pszNom,
                                                   CNAQBConnection* pclCnx, int nMode, const CVJBuffer& clCompile,
                                                   int nParametres, const CAny* pValeurs) {
  if (piManager == nullptr || pclCnx == nullptr) xThrowError(kTM_SOURCE, 155, kQB_ERREUR_GPF);
  // The SQL library's own copies of the query and its values.
  CSimpleBuffer clCopie(clCompile.pGetBuffer(), static_cast<unsigned long>(clCompile.dwGetSize()));
  std::vector<CAny> tabValeurs;
  // A null pValeurs gives no values at all, whatever nParametres says, and the size passed to the
  // library follows the copy.
  for (int i = 0; pValeurs != nullptr && i < nParametres; ++i) tabValeurs.push_back(pValeurs[i]);
  CXYString<wchar_t> sTexte;
  _CXErrorModule7 clErreur;
  // nMode goes by address, so a change made by the library also applies to the request sent below.
  if (!piManager->vbGetCodeSQLFromVJR(this, pszNom, &nMode, &clCopie, static_cast<int>(tabValeurs.size()),
                                      tabValeurs.empty() ? nullptr : tabValeurs.data(), sTexte, clErreur)) {
    if (clErreur.nGetUserErrorCode() != 0) throw static_cast<CXError&>(clErreur);
    xThrowError(kTM_SOURCE, 156, kQB_ERREUR_GPF);
  }
  // The values were handed to the library with the query, so no parameter record goes along and
  // part 3 is the byte 0. The connection is named through its description, which is why the table
  // list can be empty.
  return __xpclInitNewQueryCSTables(pszNom, pclCnx->pclGetDescription(), nMode, sTexte.pszGet(), nullptr, {});
}

// Called by the SQL library, so failures come back as false with the error filled in. True with a
// null *ppiSortie is also a success: the statement returned no rows.
bool CTableManager::vbCreateQueryAccessCS(IDataAccess** ppiSortie, const wchar_t* pszNom, int nMode,
                                          const wchar_t* pszTexte, ICommandeSql* piCommande, CXError* pclErreur) {
  if (ppiSortie != nullptr) *ppiSortie = nullptr;
  try {
    const CSection cs(this);
    CDataAccess* pcl =
        __xpclInitNewQueryCS(pszNom, nullptr, nMode, pszTexte, nullptr, piCommande);
    if (ppiSortie != nullptr) *ppiSortie = pcl;
    return true;
  } catch (const CXError& cl) {
    // The SQL library reads the engine's own number.
    if (pclErreur != nullptr) *pclErreur = cl;
    return false;
  } catch (const std::bad_alloc&) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
    }
    return false;
  } catch (...) {
    // Nothing else leaves for the SQL library either.
    TMSQL_ErreurInterne(pclErreur, kTM_SOURCE, 157);
    return false;
  }
}

}  // namespace vj
