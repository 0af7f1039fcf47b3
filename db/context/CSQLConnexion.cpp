/*
 * Opens and closes SQL connections, runs statements on them and keeps the rows read in memory as
 * texts. A connection works through the engine's own request manager or through a table of ODBC
 * functions; other kinds are refused on opening. A query borrows its connection for statement
 * handles and for error reports, so the connection must be open before xbExecute and must outlive
 * the query. After that, the positioning methods fetch rows when needed, move the current row and
 * fill the bound variables, while the column readers work from memory alone. Driver failures are
 * recorded on the connection; unsupported operations are thrown.
 */
#include "db/context/CSQLConnexion.h"

#include <cstdio>
#include <cwctype>

#include "db/context/CFctSQLManager.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/IKLVariable.h"
#include "include/IRequeteManager.h"
#include "include/ITableManager.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/crypto/EffaceSecret.h"
#include "util/files/CVJFile.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

// References of the errors raised here.
constexpr unsigned int kSQLCNX_SOURCE = 31;
// Raised with the name of the driver or library that cannot be used.
constexpr unsigned int kSQLCNX_ERREUR_BIBLIOTHEQUE = 72701;
// Raised when the connection's kind, or its not being open, rules the operation out.
constexpr unsigned int kSQLCNX_ERREUR_NON_OFFERTE = 72321;
// Buffer size in bytes for a column name, terminator included, so at most 511 bytes of a name are
// kept.
constexpr std::size_t kSQLCNX_NOM_MAX = 512;

bool bEgalSansCasse(const wchar_t* psz1, const wchar_t* psz2) {
  for (; *psz1 != 0 && *psz2 != 0; ++psz1, ++psz2)
    if (std::towupper(static_cast<wint_t>(*psz1)) != std::towupper(static_cast<wint_t>(*psz2))) return false;
  // At least one text has ended here, so equality means both have: "ODBC" against "odbcx" compares
  // the terminator with "x" and fails.
  return *psz1 == *psz2;
}

bool bTexte(const wchar_t* psz) { return psz != nullptr && *psz != 0; }

struct STGenre {
  const wchar_t* pszNom;
  int nGenre;
};
// Two names lead to the engine kind, and s_pszNomGenre gives back only the first of them.
constexpr STGenre kGENRES[] = {
    {L"QBSQL", CSQLConnexion::kGENRE_MOTEUR},   {L"VornixQB7", CSQLConnexion::kGENRE_MOTEUR},
    {L"ODBC", CSQLConnexion::kGENRE_ODBC},      {L"NATIF", CSQLConnexion::kGENRE_NATIF},
    {L"SERVICEWEB", CSQLConnexion::kGENRE_SERVICE_WEB},
};
constexpr const wchar_t* kPREFIXE_NATIF = L"Vornix";

// The text of a statement handle freed at the end of a scope.
class CInstruction {
 public:
  // Takes over the handle, null included, and frees it when the scope ends. The listing methods
  // rely on this to leave early, after reading the diagnostic while the handle still exists.
  explicit CInstruction(void* h) : m_h(h) {}
  ~CInstruction() {
    if (const odbc::STFonctions* pst = odbc::pstFonctions(); pst != nullptr && m_h != nullptr)
      pst->FreeHandle(odbc::kHANDLE_STMT, m_h);
  }
  CInstruction(const CInstruction&) = delete;
  CInstruction& operator=(const CInstruction&) = delete;
  void* h() const { return m_h; }

 private:
  void* m_h;
};

std::string sUTF8(const std::wstring& s) { return odbc::sVersUTF8(s); }

// The bytes of a text that held a password, cleared.
void SQLCnx_Efface(std::wstring* ps) {
  EffaceSecret(ps->data(), ps->size() * sizeof(wchar_t));
  ps->clear();
}

void SQLCnx_Efface(std::string* ps) {
  EffaceSecret(ps->data(), ps->size());
  ps->clear();
}

// The UTF-8 form of a text holding a password: the conversion's own block
// cleared before it goes.
std::string sUTF8Secret(const std::wstring& s) {
  if (s.empty()) return {};
  CXYString<char> cl = PCWSTR_N_To_UTF8(s.c_str(), static_cast<int>(s.size()));
  const auto n = static_cast<std::size_t>(cl.nGetLongueur());
  std::string sOctets;
  // Room for the whole text beforehand, so that the assignment does not outgrow a first block.
  sOctets.reserve(n + 1);
  sOctets.assign(cl.pszGet(), n);
  if (n != 0) EffaceSecret(const_cast<char*>(cl.pszGet()), n);
  return sOctets;
}

// Clears the texts of an opening that held the password on every road out.
class CSQLCnx_Secrets {
 public:
  CSQLCnx_Secrets(std::wstring* ps1, std::wstring* ps2) : m_ps1(ps1), m_ps2(ps2) {}
  ~CSQLCnx_Secrets() {
    SQLCnx_Efface(m_ps1);
    SQLCnx_Efface(m_ps2);
  }
  CSQLCnx_Secrets(const CSQLCnx_Secrets&) = delete;
  CSQLCnx_Secrets& operator=(const CSQLCnx_Secrets&) = delete;

 private:
  std::wstring* m_ps1;
  std::wstring* m_ps2;
};

}  // namespace

// ---- CSQLConnexion

std::wstring CSQLConnexion::s_sValeurAttribut(const std::wstring& s) {
  // Only a text with a separator, a brace or an outer space needs quoting; any other, the empty
  // one included, goes out unchanged.
  if (s.find_first_of(L";{}=") == std::wstring::npos && (s.empty() || (s.front() != L' ' && s.back() != L' ')))
    return s;
  // Made once: a password quoted here leaves no copy in blocks outgrown.
  std::wstring sQuotee;
  // The longest result: every character doubled, plus the two outer braces. For the three
  // characters a}b that reserves 8, and {a}}b} uses 6.
  sQuotee.reserve(2 * s.size() + 2);
  sQuotee += L'{';
  for (wchar_t c : s) {
    sQuotee += c;
    // Inside braces a closing brace is written twice, or the driver would take it for the end of
    // the value.
    if (c == L'}') sQuotee += L'}';
  }
  sQuotee += L'}';
  return sQuotee;
}

int CSQLConnexion::s_nGenreDuType(const wchar_t* pszType) {
  if (!bTexte(pszType)) return kGENRE_AUCUN;
  // The exact names must be tried before the prefix: one of the engine's names begins with that
  // same prefix and would otherwise be taken for a native access.
  for (const STGenre& st : kGENRES)
    if (bEgalSansCasse(st.pszNom, pszType)) return st.nGenre;
  const std::size_t nPrefixe = std::char_traits<wchar_t>::length(kPREFIXE_NATIF);
  const std::wstring s(pszType);
  // Something must follow the prefix; the prefix alone gives kGENRE_AUCUN.
  if (s.size() > nPrefixe && bEgalSansCasse(s.substr(0, nPrefixe).c_str(), kPREFIXE_NATIF)) return kGENRE_NATIF;
  return kGENRE_AUCUN;
}

// Decides by content: only a readable file with a full header, the right signature and the
// analysis type selects the engine. Each failure on the way means ODBC, since a data source name
// or a connection string is normally not a file at all.
int CSQLConnexion::s_nGenreDeLaSource(const wchar_t* pszSource) {
  if (!bTexte(pszSource)) return kGENRE_ODBC;
  const CXYString<char> sChemin = PCWSTR_To_UTF8(pszSource);
  std::FILE* pf = std::fopen(sChemin.pszGet(), "rb");
  if (pf == nullptr) return kGENRE_ODBC;
  u8 aby[CVJFile::kTAILLE_ENTETE] = {};
  const std::size_t n = std::fread(aby, 1, sizeof(aby), pf);
  std::fclose(pf);
  if (n != sizeof(aby)) return kGENRE_ODBC;
  CVJFile::_stENTETE_FICHIER_VORNIX st{};
  st.DecodeFrom(aby);
  for (int i = 0; i < 4; ++i)
    if (st.abySignature[i] != CVJFile::kSIGNATURE[i]) return kGENRE_ODBC;
  return st.nType == CVJFile::kTYPE_ANALYSE ? kGENRE_MOTEUR : kGENRE_ODBC;
}

const wchar_t* CSQLConnexion::s_pszNomGenre(int nGenre) {
  switch (nGenre) {
    case kGENRE_MOTEUR:
      return L"QBSQL";
    case kGENRE_ODBC:
      return L"ODBC";
    case kGENRE_NATIF:
      return L"NATIF";
    case kGENRE_SERVICE_WEB:
      return L"SERVICEWEB";
    default:
      return L"";
  }
}

CSQLConnexion::CSQLConnexion(u32 nId, int nGenre, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                             const wchar_t* pszBase, const wchar_t* pszInfoEtendue)
    : m_nId(nId),
      m_nGenre(nGenre),
      m_sSource(pszSource != nullptr ? pszSource : L""),
      m_sUtilisateur(pszUtilisateur != nullptr ? pszUtilisateur : L""),
      m_sBase(pszBase != nullptr ? pszBase : L""),
      m_sInfoEtendue(pszInfoEtendue != nullptr ? pszInfoEtendue : L"") {}

CSQLConnexion::~CSQLConnexion() { Ferme(); }

// Throws when the kind or the library is not available, and returns false when the driver refuses,
// with its diagnostic recorded. The engine kind needs neither the environment nor the password.
bool CSQLConnexion::xbOuvre(void* hEnvironnement, const wchar_t* pszMotDePasse) {
  EffaceErreur();
  switch (m_nGenre) {
    case kGENRE_MOTEUR:
      m_piRequetes = CQBManager::xpiGetRequeteManager();
      m_bOuverte = true;
      return true;
    case kGENRE_ODBC:
      break;
    case kGENRE_SERVICE_WEB:
      xThrowError(kSQLCNX_SOURCE, 2, kSQLCNX_ERREUR_BIBLIOTHEQUE, L"web service driver");
    default:
      xThrowError(kSQLCNX_SOURCE, 1, kSQLCNX_ERREUR_BIBLIOTHEQUE, L"native access driver");
  }
  const odbc::STFonctions* pst = odbc::pstFonctions();
  if (pst == nullptr || hEnvironnement == nullptr) {
    const std::string sNom = odbc::sNomBibliotheque();
    const std::wstring s(sNom.begin(), sNom.end());
    xThrowError(kSQLCNX_SOURCE, 3, kSQLCNX_ERREUR_BIBLIOTHEQUE, s.c_str());
  }
  void* h = nullptr;
  if (!odbc::bReussi(pst->AllocHandle(odbc::kHANDLE_DBC, hEnvironnement, &h)) || h == nullptr) {
    // No connection handle exists yet, so the environment is the one to ask for the reason.
    SetErreurDiagnostic(odbc::kHANDLE_ENV, hEnvironnement);
    return false;
  }
  // The password in clear lives while the opening runs, in these texts
  // and the masked copy, each made once and cleared on every road out.
  std::wstring sChaine;
  m_sMasque.reserve(pszMotDePasse != nullptr ? std::char_traits<wchar_t>::length(pszMotDePasse) : 0);
  // This copy serves twice: as the password sent to the driver, and as the text __sMasque hides if
  // the driver's message repeats it.
  if (pszMotDePasse != nullptr) m_sMasque.assign(pszMotDePasse);
  // Declared after sChaine, so destroyed before it, while both texts still exist. The failure
  // branch below records its message earlier, with the mask still filled.
  const CSQLCnx_Secrets clSecrets(&m_sMasque, &sChaine);
  const std::wstring& sMotDePasse = m_sMasque;
  odbc::SQLRETURN n = 0;
  // The equals sign tells the two forms apart: "DSN=Sales" is a connection string, "Sales" a data
  // source name.
  if (m_sSource.find(L'=') != std::wstring::npos) {
    // A connection string; the user and the password added when given.
    std::wstring sUtil = m_sUtilisateur.empty() ? std::wstring() : s_sValeurAttribut(m_sUtilisateur);
    std::wstring sMdp = sMotDePasse.empty() ? std::wstring() : s_sValeurAttribut(sMotDePasse);
    // The largest final length: one for a separator after the source, and five for each of "UID="
    // and "PWD=" with its semicolon. "DSN=X" with user "u" and no password fills 12, as
    // DSN=X;UID=u; and growth never moves the text.
    sChaine.reserve(m_sSource.size() + 1 + sUtil.size() + 5 + sMdp.size() + 5);
    sChaine = m_sSource;
    if (!sChaine.empty() && sChaine.back() != L';') sChaine += L';';
    if (!sUtil.empty()) {
      sChaine += L"UID=";
      sChaine += sUtil;
      sChaine += L';';
    }
    if (!sMdp.empty()) {
      sChaine += L"PWD=";
      sChaine += sMdp;
      sChaine += L';';
    }
    // The quoted password is already inside sChaine and is no longer needed on its own.
    SQLCnx_Efface(&sMdp);
    std::string s = sUTF8Secret(sChaine);
    char szSortie[1024] = {};
    odbc::SQLSMALLINT nSortie = 0;
    n = pst->DriverConnect(h, nullptr, s.c_str(), static_cast<odbc::SQLSMALLINT>(s.size()), szSortie,
                           sizeof(szSortie), &nSortie, odbc::kDRIVER_NOPROMPT);
    // The texts that held the password go.
    SQLCnx_Efface(&s);
    // The driver writes the completed connection string here, which can include the password.
    EffaceSecret(szSortie, sizeof szSortie);
  } else {
    const std::string sDSN = sUTF8(m_sSource);
    const std::string sUtil = sUTF8(m_sUtilisateur);
    std::string sMdp = sUTF8Secret(sMotDePasse);
    n = pst->Connect(h, sDSN.c_str(), static_cast<odbc::SQLSMALLINT>(sDSN.size()), sUtil.c_str(),
                     static_cast<odbc::SQLSMALLINT>(sUtil.size()), sMdp.c_str(),
                     static_cast<odbc::SQLSMALLINT>(sMdp.size()));
    SQLCnx_Efface(&sMdp);
  }
  if (!odbc::bReussi(n)) {
    // Read before the handle is freed, because the diagnostic belongs to it.
    SetErreurDiagnostic(odbc::kHANDLE_DBC, h);
    pst->FreeHandle(odbc::kHANDLE_DBC, h);
    return false;
  }
  m_hConnexion = h;
  m_bOuverte = true;
  return true;
}

// Can be called again, as the destructor does: each resource is set to null once released.
void CSQLConnexion::Ferme() {
  if (m_piRequetes != nullptr) {
    CQBManager::FreeRequeteManager(m_piRequetes);
    m_piRequetes = nullptr;
  }
  if (m_hConnexion != nullptr) {
    if (const odbc::STFonctions* pst = odbc::pstFonctions()) {
      // ODBC refuses to disconnect while a transaction is open, so pending work is rolled back
      // first.
      if (m_bTransaction) pst->EndTran(odbc::kHANDLE_DBC, m_hConnexion, odbc::kROLLBACK);
      // Disconnecting also frees the statements still allocated on the connection, so queries must
      // have closed theirs before.
      pst->Disconnect(m_hConnexion);
      pst->FreeHandle(odbc::kHANDLE_DBC, m_hConnexion);
    }
    m_hConnexion = nullptr;
  }
  m_bTransaction = false;
  m_bOuverte = false;
}

void* CSQLConnexion::xhNouvelleInstruction() {
  if (m_nGenre != kGENRE_ODBC || m_hConnexion == nullptr)
    xThrowError(kSQLCNX_SOURCE, 4, kSQLCNX_ERREUR_NON_OFFERTE);
  const odbc::STFonctions* pst = odbc::pstFonctions();
  if (pst == nullptr) {
    const std::string sNom = odbc::sNomBibliotheque();
    const std::wstring s(sNom.begin(), sNom.end());
    xThrowError(kSQLCNX_SOURCE, 5, kSQLCNX_ERREUR_BIBLIOTHEQUE, s.c_str());
  }
  void* h = nullptr;
  // A null result means the driver refused and its diagnostic is recorded. A connection of another
  // kind, or a closed one, has already thrown above.
  if (!odbc::bReussi(pst->AllocHandle(odbc::kHANDLE_STMT, m_hConnexion, &h))) {
    SetErreurDiagnostic(odbc::kHANDLE_DBC, m_hConnexion);
    return nullptr;
  }
  return h;
}

// Operation 1 begins, 2 commits and any other value rolls back.
bool CSQLConnexion::xbTransaction(int nOperation) {
  if (m_nGenre != kGENRE_ODBC || m_hConnexion == nullptr)
    xThrowError(kSQLCNX_SOURCE, 6, kSQLCNX_ERREUR_NON_OFFERTE);
  const odbc::STFonctions* pst = odbc::pstFonctions();
  if (pst == nullptr) return false;
  odbc::SQLRETURN n = 0;
  if (nOperation == 1) {
    // ODBC has no call to begin a transaction: turning automatic commit off makes the next
    // statements part of one.
    n = pst->SetConnectAttr(m_hConnexion, odbc::kATTR_AUTOCOMMIT, reinterpret_cast<void*>(odbc::kAUTOCOMMIT_OFF),
                            odbc::kIS_UINTEGER);
    if (odbc::bReussi(n)) m_bTransaction = true;
  } else {
    n = pst->EndTran(odbc::kHANDLE_DBC, m_hConnexion, nOperation == 2 ? odbc::kCOMMIT : odbc::kROLLBACK);
    if (odbc::bReussi(n)) {
      m_bTransaction = false;
      // Only once the transaction has ended does the connection go back to committing each
      // statement. If this step fails, the method returns false although the commit or rollback
      // took place.
      n = pst->SetConnectAttr(m_hConnexion, odbc::kATTR_AUTOCOMMIT, reinterpret_cast<void*>(odbc::kAUTOCOMMIT_ON),
                              odbc::kIS_UINTEGER);
    }
  }
  if (!odbc::bReussi(n)) {
    SetErreurDiagnostic(odbc::kHANDLE_DBC, m_hConnexion);
    return false;
  }
  EffaceErreur();
  return true;
}

bool CSQLConnexion::xbListeTables(bool bSysteme, bool bVues, std::wstring* ps) {
  ps->clear();
  CInstruction cl(xhNouvelleInstruction());
  if (cl.h() == nullptr) return false;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  std::string sGenres = "TABLE";
  if (bSysteme) sGenres += ",SYSTEM TABLE";
  if (bVues) sGenres += ",VIEW";
  // The null catalog, schema and table name set no restriction; the list of kinds alone filters
  // the result.
  if (!odbc::bReussi(pst->Tables(cl.h(), nullptr, 0, nullptr, 0, nullptr, 0, sGenres.c_str(),
                                 static_cast<odbc::SQLSMALLINT>(sGenres.size())))) {
    SetErreurDiagnostic(odbc::kHANDLE_STMT, cl.h());
    return false;
  }
  while (odbc::bReussi(pst->Fetch(cl.h()))) {
    std::wstring s;
    // Column 3 of the ODBC table list is the table's name.
    odbc::bLitTexte(cl.h(), 3, &s);
    if (!ps->empty()) *ps += L"\r\n";
    *ps += s;
  }
  return true;
}

bool CSQLConnexion::xbColonnes(const wchar_t* pszTable, std::wstring* ps) {
  ps->clear();
  CInstruction cl(xhNouvelleInstruction());
  if (cl.h() == nullptr) return false;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  const std::string sTable = sUTF8(pszTable != nullptr ? pszTable : L"");
  if (!odbc::bReussi(pst->Columns(cl.h(), nullptr, 0, nullptr, 0, sTable.c_str(),
                                  static_cast<odbc::SQLSMALLINT>(sTable.size()), nullptr, 0))) {
    SetErreurDiagnostic(odbc::kHANDLE_STMT, cl.h());
    return false;
  }
  while (odbc::bReussi(pst->Fetch(cl.h()))) {
    std::wstring sNom, sType, sTaille;
    // In the ODBC column list, 4 is the name, 6 the type's name and 7 the size. A line reads, for
    // example, CITY;VARCHAR;40.
    odbc::bLitTexte(cl.h(), 4, &sNom);
    odbc::bLitTexte(cl.h(), 6, &sType);
    odbc::bLitTexte(cl.h(), 7, &sTaille);
    if (!ps->empty()) *ps += L"\r\n";
    *ps += sNom + L";" + sType + L";" + sTaille;
  }
  return true;
}

bool CSQLConnexion::xbFormats(std::wstring* ps) {
  ps->clear();
  CInstruction cl(xhNouvelleInstruction());
  if (cl.h() == nullptr) return false;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  constexpr odbc::SQLSMALLINT kTOUS_LES_TYPES = 0;
  if (!odbc::bReussi(pst->GetTypeInfo(cl.h(), kTOUS_LES_TYPES))) {
    SetErreurDiagnostic(odbc::kHANDLE_STMT, cl.h());
    return false;
  }
  while (odbc::bReussi(pst->Fetch(cl.h()))) {
    std::wstring sNom, sCode;
    // Column 1 is the type's name and column 2 its numeric ODBC code; a tab separates them.
    odbc::bLitTexte(cl.h(), 1, &sNom);
    odbc::bLitTexte(cl.h(), 2, &sCode);
    if (!ps->empty()) *ps += L"\r\n";
    *ps += sNom + L"\t" + sCode;
  }
  return true;
}

std::wstring CSQLConnexion::__sMasque(std::wstring s) const {
  if (m_sMasque.empty()) return s;
  // The search resumes after the three stars just written. With the password "*", starting again
  // at n would find the mask itself and never end.
  for (std::size_t n = s.find(m_sMasque); n != std::wstring::npos; n = s.find(m_sMasque, n + 3))
    s.replace(n, m_sMasque.size(), L"***");
  return s;
}

void CSQLConnexion::SetErreur(const std::wstring& sEtat, const std::wstring& sMessage) {
  // An empty state is replaced by the one that means no error, so m_sEtat is not left empty here.
  m_sEtat = sEtat.empty() ? std::wstring(kETAT_SANS_ERREUR) : sEtat;
  m_sMessage = __sMasque(sMessage);
}

void CSQLConnexion::SetErreurDe(const CXError& clErreur) {
  wchar_t sz[16] = {};
  // The number raised (the one its callers know), else the one shown.
  const unsigned int n = clErreur.nGetDetailId() != 0 ? clErreur.nGetDetailId() : clErreur.nGetUserErrorCode();
  // An error without number: the general state.
  if (n == 0) {
    SetErreur(L"HY000", clErreur.pszGetUserMessage());
    return;
  }
  // Five digits, the length of an SQL state: 321 becomes "00321", and a longer number keeps only
  // its last five digits.
  std::swprintf(sz, 16, L"%05u", n % 100000u);
  SetErreur(sz, clErreur.pszGetUserMessage());
}

void CSQLConnexion::SetErreurDiagnostic(odbc::SQLSMALLINT nGenre, void* h) {
  std::wstring sEtat, sMessage;
  odbc::LitDiagnostic(nGenre, h, &sEtat, &sMessage);
  SetErreur(sEtat, sMessage);
}

void CSQLConnexion::EcritVariables(_STVARSQLXX_55* pst) const {
  // The name comes from the kind, so another accepted spelling given at opening is not the one
  // shown.
  pst->sTypeBase.nAffecteConversion(s_pszNomGenre(m_nGenre), -1);
  pst->nConnexion = static_cast<i32>(m_nId);
  pst->sCodeErreur.nAffecteConversion(m_sEtat.c_str(), static_cast<int>(m_sEtat.size()));
  if (m_sMessage.empty()) {
    pst->sMessageErreur.Vide();
  } else {
    pst->sMessageErreur.nAffecteConversion(m_sMessage.c_str(), static_cast<int>(m_sMessage.size()));
  }
}

// ---- CSQLRequete

CSQLRequete::CSQLRequete(const wchar_t* pszNom, CSQLConnexion* pclConnexion, bool bErreurSeule)
    : m_sNom(pszNom != nullptr ? pszNom : L""),
      m_pclConnexion(pclConnexion),
      m_bErreurSeule(bErreurSeule),
      m_nId(CQBManager::nGetNewSQLIdRequete()) {}

CSQLRequete::~CSQLRequete() {
  __Ferme();
  // Releases the variables still bound; a null array means that no new ones follow.
  Associe(0, nullptr);
}

// Frees the statement but keeps the rows already read, so positioning goes on over m_tabLignes
// after the driver has no more to give.
void CSQLRequete::__Ferme() {
  if (m_hInstruction == nullptr) return;
  if (const odbc::STFonctions* pst = odbc::pstFonctions()) pst->FreeHandle(odbc::kHANDLE_STMT, m_hInstruction);
  m_hInstruction = nullptr;
  m_bEnAttente = false;
}

bool CSQLRequete::xbExecute(const wchar_t* pszSQL) {
  // The former statement and its rows go first; even if the new one fails, the query shows no rows
  // from the old.
  __Ferme();
  m_tabTitres.clear();
  m_tabLignes.clear();
  m_tabOctets.clear();
  m_nCourante = 0;
  m_bEnDehors = true;
  m_bPremierFait = false;
  m_nParLot = -1;
  // The engine path allocates no statement handle, so later calls of __xbLitLignes return at once
  // and positioning stays within the rows read there.
  if (m_pclConnexion->nGetGenre() == CSQLConnexion::kGENRE_MOTEUR) return __xbExecuteMoteur(pszSQL);
  void* h = m_pclConnexion->xhNouvelleInstruction();
  if (h == nullptr) return false;
  m_hInstruction = h;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  const std::string s = odbc::sVersUTF8(pszSQL != nullptr ? pszSQL : L"");
  const odbc::SQLRETURN n = pst->ExecDirect(h, s.c_str(), static_cast<odbc::SQLINTEGER>(s.size()));
  // kNO_DATA is not a failure: an update or a deletion that touches no row answers with it.
  if (!odbc::bReussi(n) && n != odbc::kNO_DATA) {
    m_pclConnexion->SetErreurDiagnostic(odbc::kHANDLE_STMT, h);
    __Ferme();
    return false;
  }
  odbc::SQLSMALLINT nColonnes = 0;
  pst->NumResultCols(h, &nColonnes);
  for (odbc::SQLUSMALLINT i = 1; i <= static_cast<odbc::SQLUSMALLINT>(nColonnes < 0 ? 0 : nColonnes); ++i) {
    char szNom[kSQLCNX_NOM_MAX] = {};
    odbc::SQLSMALLINT nNom = 0, nType = 0, nDecimales = 0, nNull = 0;
    odbc::SQLULEN nTaille = 0;
    pst->DescribeCol(h, i, szNom, sizeof(szNom), &nNom, &nType, &nTaille, &nDecimales, &nNull);
    STColonne st;
    // The driver reports the full length of the name even when it cut it short. A name of 600
    // bytes is therefore read as the 511 that the buffer holds.
    const std::size_t nLong = nNom < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(nNom), sizeof(szNom) - 1);
    st.sNom = odbc::sDepuisUTF8(szNom, nLong);
    st.nType = nType;
    st.nTaille = nTaille;
    m_tabTitres.push_back(std::move(st));
  }
  m_bEnAttente = nColonnes > 0;
  // Without columns there is nothing to fetch, so the statement is freed at once.
  if (!m_bEnAttente) __Ferme();
  m_pclConnexion->EffaceErreur();
  return true;
}

bool CSQLRequete::__xbExecuteMoteur(const wchar_t* pszSQL) {
  IRequeteManager* piRequetes = m_pclConnexion->piGetRequeteManager();
  ITableManager* piTables = m_pclConnexion->piGetTableManager();
  if (piRequetes == nullptr || piTables == nullptr) xThrowError(kSQLCNX_SOURCE, 7, kSQLCNX_ERREUR_NON_OFFERTE);
  _CXErrorModule7 clErreur;
  IDataAccess* pi = piRequetes->piGetDataAccess(&clErreur, m_sNom.c_str(), 0, CCompatAnsiUnicode::Unicode, piTables,
                                                CXYString<wchar_t>(pszSQL != nullptr ? pszSQL : L""), nullptr,
                                                nullptr);
  if (pi == nullptr) {
    // No access can mean a failure or a statement without rows; only the error level tells them
    // apart.
    if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) throw clErreur;
    // A statement that gives no rows.
    m_pclConnexion->EffaceErreur();
    return true;
  }
  // The rows are kept as texts: the access goes once they are read.
  struct STRend {
    IDataAccess* pi;
    // Gives the access back on every exit, also when reading a value throws.
    ~STRend() { pi->dwRelease(); }
  } stRend{pi};
  std::vector<IItemData*> tabItems;
  for (int i = 0;; ++i) {
    IItemData* piItem = pi->piGetItemDataIndice(i);
    if (piItem == nullptr) break;
    tabItems.push_back(piItem);
    STColonne st;
    const wchar_t* pszNom = piItem->pszGetName();
    st.sNom = pszNom != nullptr ? pszNom : L"";
    m_tabTitres.push_back(std::move(st));
  }
  pi->xParseFirst(nullptr, 1);
  while (!pi->bGetHEnDehors()) {
    std::vector<std::optional<std::wstring>> tab(tabItems.size());
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
      CAny cl;
      tabItems[i]->xGetValue(&cl, 0, 0);
      // A null leaves its cell without a value, which keeps it distinct from an empty text in the
      // stored row.
      if (cl.bEstNull()) continue;
      CXYString<wchar_t> s;
      cl.__nFillString(&s, nullptr);
      tab[i] = std::wstring(s.pszGet() != nullptr ? s.pszGet() : L"");
    }
    m_tabLignes.push_back(std::move(tab));
    // A row of absent bytes keeps the two tables in step; bLitOctets then falls back on the text.
    m_tabOctets.emplace_back(tabItems.size());
    pi->xParseNext(nullptr, 1, 1);
  }
  m_pclConnexion->EffaceErreur();
  return true;
}

// Reads up to nMax rows, or all the rest when nMax is negative, and appends them. True means at
// least one row was added, even if a failure then stopped the reading.
bool CSQLRequete::__xbLitLignes(i64 nMax) {
  if (!m_bEnAttente || m_hInstruction == nullptr) return false;
  const odbc::STFonctions* pst = odbc::pstFonctions();
  i64 nLues = 0;
  while (nMax < 0 || nLues < nMax) {
    const odbc::SQLRETURN n = pst->Fetch(m_hInstruction);
    if (!odbc::bReussi(n)) {
      // The diagnostic is taken before __Ferme frees the handle it belongs to. The normal end of
      // the rows records no error.
      if (n != odbc::kNO_DATA) m_pclConnexion->SetErreurDiagnostic(odbc::kHANDLE_STMT, m_hInstruction);
      __Ferme();
      break;
    }
    std::vector<std::optional<std::wstring>> tab(m_tabTitres.size());
    std::vector<std::optional<std::string>> tabOctets(m_tabTitres.size());
    for (std::size_t i = 0; i < m_tabTitres.size(); ++i) {
      const auto nColonne = static_cast<odbc::SQLUSMALLINT>(i + 1);
      // Binary columns are kept twice: as hexadecimal text for the text readers and as raw bytes
      // for bLitOctets.
      if (odbc::bTypeOctets(static_cast<odbc::SQLSMALLINT>(m_tabTitres[i].nType))) {
        std::string sOctets;
        if (!odbc::bLitOctets(m_hInstruction, nColonne, &sOctets)) continue;
        static constexpr wchar_t kHEX[] = L"0123456789ABCDEF";
        std::wstring s;
        s.reserve(sOctets.size() * 2);
        for (const char c : sOctets) {
          // The byte 4F hexadecimal gives "4" from its high half and "F" from its low half.
          // Without the unsigned cast, a byte from 80 up could become negative and index outside
          // the table.
          s += kHEX[static_cast<unsigned char>(c) >> 4];
          s += kHEX[static_cast<unsigned char>(c) & 0xF];
        }
        tab[i] = std::move(s);
        tabOctets[i] = std::move(sOctets);
        continue;
      }
      std::wstring s;
      if (odbc::bLitTexte(m_hInstruction, nColonne, &s)) tab[i] = std::move(s);
    }
    m_tabLignes.push_back(std::move(tab));
    m_tabOctets.push_back(std::move(tabOctets));
    ++nLues;
  }
  return nLues > 0;
}

void CSQLRequete::xPremier(int nLignes) {
  if (!m_bPremierFait) {
    m_bPremierFait = true;
    // The batch size is fixed by the first call only; zero or less reads everything at once. Later
    // calls just go back to row 1 in memory.
    m_nParLot = nLignes > 0 ? nLignes : -1;
    __xbLitLignes(m_nParLot);
  }
  m_nCourante = m_tabLignes.empty() ? 0 : 1;
  m_bEnDehors = m_tabLignes.empty();
  __AffecteVariables();
}

void CSQLRequete::xSuivant() {
  if (!m_bPremierFait) return xPremier(-1);
  // A new batch is fetched only when the last row in memory is current. With batches of 10,
  // leaving row 10 reads up to 10 more and moves to row 11.
  if (m_nCourante >= static_cast<i64>(m_tabLignes.size()) && m_nParLot > 0) __xbLitLignes(m_nParLot);
  if (m_nCourante < static_cast<i64>(m_tabLignes.size())) {
    ++m_nCourante;
    m_bEnDehors = false;
  } else {
    // One past the end, so that xPrecedent comes back to the last row: with 5 rows the position
    // becomes 6, then 5.
    m_nCourante = static_cast<i64>(m_tabLignes.size()) + 1;
    m_bEnDehors = true;
  }
  __AffecteVariables();
}

void CSQLRequete::xPrecedent() {
  if (!m_bPremierFait) {
    xPremier(-1);
  }
  if (m_nCourante > 1) {
    --m_nCourante;
    m_bEnDehors = false;
  } else {
    m_nCourante = 0;
    m_bEnDehors = true;
  }
  __AffecteVariables();
}

void CSQLRequete::xDernier() {
  if (!m_bPremierFait) {
    m_bPremierFait = true;
  }
  // Every row the driver still has.
  __xbLitLignes(-1);
  // Rows are numbered from 1, so the count is also the last row's number; with no rows it is 0,
  // outside.
  m_nCourante = static_cast<i64>(m_tabLignes.size());
  m_bEnDehors = m_tabLignes.empty();
  __AffecteVariables();
}

void CSQLRequete::xPositionne(i64 nLigne) {
  if (!m_bPremierFait) {
    m_bPremierFait = true;
    __xbLitLignes(-1);
  }
  // Fetches batch by batch until the row wanted is in memory or nothing more comes. With batches
  // of 10, asking for row 25 from row 10 reads two more.
  while (nLigne > static_cast<i64>(m_tabLignes.size()) && m_nParLot > 0 && __xbLitLignes(m_nParLot)) {
  }
  if (nLigne >= 1 && nLigne <= static_cast<i64>(m_tabLignes.size())) {
    m_nCourante = nLigne;
    m_bEnDehors = false;
  } else {
    m_bEnDehors = true;
  }
  __AffecteVariables();
}

void CSQLRequete::xAvance(bool* pbFin) {
  // Reads one more batch without moving the current row or touching the bound variables.
  const i64 nLot = m_nParLot > 0 ? m_nParLot : -1;
  const bool bLues = __xbLitLignes(nLot);
  *pbFin = !bLues;
}

bool CSQLRequete::bLitColonne(int nColonne, std::wstring* ps) const {
  ps->clear();
  // The flag alone is not enough: the position must also name a stored row, since it can be 0 or
  // one past the end.
  if (m_bEnDehors || m_nCourante < 1 || m_nCourante > static_cast<i64>(m_tabLignes.size())) return false;
  const auto& tab = m_tabLignes[static_cast<std::size_t>(m_nCourante - 1)];
  if (nColonne < 1 || static_cast<std::size_t>(nColonne) > tab.size()) return false;
  // A null cell also returns true, with the text left empty; false is kept for a missing row or
  // column.
  if (tab[static_cast<std::size_t>(nColonne - 1)].has_value()) *ps = *tab[static_cast<std::size_t>(nColonne - 1)];
  return true;
}

bool CSQLRequete::bLitColonne(int nColonne, CAny* pcl) const {
  std::wstring s;
  // Goes through the text form, so a null arrives here as an empty text.
  if (!bLitColonne(nColonne, &s)) return false;
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
  return true;
}

bool CSQLRequete::bLitOctets(int nColonne, std::string* ps) const {
  std::wstring s;
  // This also checks row and column, so the indices below cannot be negative.
  if (!bLitColonne(nColonne, &s)) return false;
  const std::size_t nLigne = static_cast<std::size_t>(m_nCourante - 1);
  const auto nIndice = static_cast<std::size_t>(nColonne - 1);
  if (nLigne < m_tabOctets.size() && nIndice < m_tabOctets[nLigne].size() && m_tabOctets[nLigne][nIndice].has_value()) {
    *ps = *m_tabOctets[nLigne][nIndice];
  } else {
    *ps = odbc::sVersUTF8(s);
  }
  return true;
}

bool CSQLRequete::bLitLigne(std::wstring* ps) const {
  ps->clear();
  for (int i = 1; i <= nGetNbColonnes(); ++i) {
    std::wstring s;
    if (!bLitColonne(i, &s)) return false;
    if (i > 1) *ps += L'\t';
    *ps += s;
  }
  // A row without columns is reported as no row at all.
  return nGetNbColonnes() > 0;
}

std::wstring CSQLRequete::sColonnes(bool bTypes) const {
  std::wstring s;
  for (const STColonne& st : m_tabTitres) {
    if (!s.empty()) s += L"\r\n";
    s += st.sNom;
    // With types, each line reads name;type;size, the type being the driver's number.
    if (bTypes) s += L";" + std::to_wstring(st.nType) + L";" + std::to_wstring(st.nTaille);
  }
  return s;
}

// Changes only the row held in memory; nothing is sent to the database. A null pointer stores an
// empty text, not a null.
bool CSQLRequete::bModifie(int nColonne, const wchar_t* pszValeur) {
  if (m_bEnDehors || m_nCourante < 1 || m_nCourante > static_cast<i64>(m_tabLignes.size())) return false;
  auto& tab = m_tabLignes[static_cast<std::size_t>(m_nCourante - 1)];
  if (nColonne < 1 || static_cast<std::size_t>(nColonne) > tab.size()) return false;
  tab[static_cast<std::size_t>(nColonne - 1)] = std::wstring(pszValeur != nullptr ? pszValeur : L"");
  // A changed binary column is its new text's bytes.
  const auto nLigne = static_cast<std::size_t>(m_nCourante - 1);
  if (nLigne < m_tabOctets.size() && static_cast<std::size_t>(nColonne) <= m_tabOctets[nLigne].size())
    m_tabOctets[nLigne][static_cast<std::size_t>(nColonne - 1)].reset();
  return true;
}

// Takes ownership of the array, which must come from new[], and of one reference on each variable
// in it. The variables bound before are released first, and a negative count binds none but still
// frees the array.
void CSQLRequete::Associe(int nNombre, IKLVariable** ppiVariables) {
  for (IKLVariable* pi : m_tabVariables)
    if (pi != nullptr) pi->Release();
  m_tabVariables.clear();
  if (ppiVariables == nullptr) return;
  m_tabVariables.assign(ppiVariables, ppiVariables + (nNombre < 0 ? 0 : nNombre));
  delete[] ppiVariables;
}

void CSQLRequete::__AffecteVariables() {
  // Outside the rows the variables keep the values of the last row given.
  if (m_bEnDehors) return;
  for (std::size_t i = 0; i < m_tabVariables.size(); ++i) {
    IKLVariable* pi = m_tabVariables[i];
    CAny cl;
    // Variable i receives column i + 1. A null entry, a variable that cannot be reached or a
    // column that does not exist is skipped without stopping the rest.
    if (pi == nullptr || !pi->bAccessible() || !bLitColonne(static_cast<int>(i + 1), &cl)) continue;
    // Each assignment has its own error object, so one that fails does not affect the next.
    _CXErrorModule7 clErreur;
    pi->bAffecte(&cl, &clErreur);
  }
}

void CSQLRequete::EcritVariables(_STVARSQLXX_55* pst) const {
  pst->nEnDehors = m_bEnDehors ? 1 : 0;
  pst->nLigneCourante = m_nCourante;
  pst->nNbColonnes = static_cast<i32>(m_tabTitres.size());
  // Counts the rows read so far, not all those of the result; nLignesEnAttente at 1 says the
  // statement is still open and may give more.
  pst->nNbLignes = static_cast<i64>(m_tabLignes.size());
  pst->nRequete = m_nId;
  pst->nLignesEnAttente = m_bEnAttente ? 1 : 0;
  // Emptied first, because the structure may still hold the titles of an earlier call.
  pst->tabTitres.Supprime(0, pst->tabTitres.nGetNbElements());
  for (const STColonne& st : m_tabTitres) {
    CXYString<wchar_t> s;
    s.nAffecteConversion(st.sNom.c_str(), static_cast<int>(st.sNom.size()));
    pst->tabTitres.xAjoute(s);
  }
  if (m_pclConnexion != nullptr) m_pclConnexion->EcritVariables(pst);
}

}  // namespace vj
