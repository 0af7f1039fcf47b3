/*
 * Loads the ODBC driver manager on demand and reads diagnostics and column values through it. One
 * process-wide record holds the library's name, handle and table of entry points, and its mutex
 * guards each access to them. The readers ask pstFonctions for the table first and give a default
 * result when it is null. Column values are collected in parts through a fixed buffer, and texts
 * are converted from UTF-8 once they are complete.
 */
#include "db/context/SQLOdbc.h"

#include <dlfcn.h>

#include <mutex>

#include "util/strings/CXYStringConversion.h"

namespace vj::odbc {

namespace {

struct STBibliotheque {
  std::mutex mutex;
  std::string sNom = kBIBLIOTHEQUE;
  void* h = nullptr;
  bool bCharge = false;
  STFonctions st{};
};

STBibliotheque& stBibliotheque() {
  static STBibliotheque st;
  return st;
}

template <typename F>
bool bTrouve(void* h, const char* pszNom, F* ppfn) {
  *ppfn = reinterpret_cast<F>(dlsym(h, pszNom));
  return *ppfn != nullptr;
}

// REQUIRES: the library's mutex held.
bool bCharge(STBibliotheque& clB) {
  // A failed dlopen leaves the handle null, so the next call tries again. When an entry point is
  // missing the handle is kept, and the next call only repeats the lookups.
  if (clB.bCharge) return true;
  if (clB.h == nullptr) clB.h = dlopen(clB.sNom.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (clB.h == nullptr) return false;
  STFonctions st{};
  void* h = clB.h;
  const bool b = bTrouve(h, "SQLAllocHandle", &st.AllocHandle) && bTrouve(h, "SQLFreeHandle", &st.FreeHandle) &&
                 bTrouve(h, "SQLSetEnvAttr", &st.SetEnvAttr) && bTrouve(h, "SQLSetConnectAttr", &st.SetConnectAttr) &&
                 bTrouve(h, "SQLDriverConnect", &st.DriverConnect) && bTrouve(h, "SQLConnect", &st.Connect) &&
                 bTrouve(h, "SQLDisconnect", &st.Disconnect) && bTrouve(h, "SQLExecDirect", &st.ExecDirect) &&
                 bTrouve(h, "SQLNumResultCols", &st.NumResultCols) && bTrouve(h, "SQLDescribeCol", &st.DescribeCol) &&
                 bTrouve(h, "SQLFetch", &st.Fetch) && bTrouve(h, "SQLGetData", &st.GetData) &&
                 bTrouve(h, "SQLGetDiagRec", &st.GetDiagRec) && bTrouve(h, "SQLEndTran", &st.EndTran) &&
                 bTrouve(h, "SQLTables", &st.Tables) && bTrouve(h, "SQLColumns", &st.Columns) &&
                 bTrouve(h, "SQLDataSources", &st.DataSources) && bTrouve(h, "SQLGetTypeInfo", &st.GetTypeInfo);
  if (!b) return false;
  // The table is filled in a local copy and published once it is complete, so a failed lookup
  // leaves no partly filled table in the shared record.
  clB.st = st;
  clB.bCharge = true;
  return true;
}

}  // namespace

const STFonctions* pstFonctions() {
  STBibliotheque& clB = stBibliotheque();
  std::lock_guard<std::mutex> verrou(clB.mutex);
  return bCharge(clB) ? &clB.st : nullptr;
}

std::string sNomBibliotheque() {
  STBibliotheque& clB = stBibliotheque();
  std::lock_guard<std::mutex> verrou(clB.mutex);
  return clB.sNom;
}

void SetNomBibliotheque(const char* pszNom) {
  STBibliotheque& clB = stBibliotheque();
  std::lock_guard<std::mutex> verrou(clB.mutex);
  clB.sNom = pszNom != nullptr ? pszNom : "";
  // The next load looks for that file; the table of the one loaded before
  // stays valid for the handles it made (the library is never unloaded).
  clB.h = nullptr;
  clB.bCharge = false;
}

// The defaults are set first, so each early return leaves a usable state and an empty message.
void LitDiagnostic(SQLSMALLINT nGenre, SQLHANDLE h, std::wstring* psEtat, std::wstring* psMessage) {
  *psEtat = L"HY000";
  psMessage->clear();
  const STFonctions* pst = pstFonctions();
  if (pst == nullptr || h == nullptr) return;
  char szEtat[6] = {};
  char szMessage[1024] = {};
  SQLINTEGER nNatif = 0;
  SQLSMALLINT nLongueur = 0;
  if (!bReussi(pst->GetDiagRec(nGenre, h, 1, szEtat, &nNatif, szMessage, sizeof(szMessage), &nLongueur))) return;
  szEtat[5] = 0;
  if (szEtat[0] != 0) *psEtat = sDepuisUTF8(szEtat, 5);
  // The driver reports the full length of its text, which can exceed what the buffer received:
  // 1500 gives 1023 here, and a negative length gives 0.
  const std::size_t n = nLongueur < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(nLongueur), sizeof(szMessage) - 1);
  *psMessage = sDepuisUTF8(szMessage, n);
}

bool bLitTexte(SQLHANDLE hInstruction, SQLUSMALLINT nColonne, std::wstring* ps) {
  ps->clear();
  const STFonctions* pst = pstFonctions();
  if (pst == nullptr) return false;
  std::string sOctets;
  char aby[4096];
  for (;;) {
    SQLLEN nIndicateur = 0;
    const SQLRETURN n = pst->GetData(hInstruction, nColonne, kC_CHAR, aby, sizeof(aby), &nIndicateur);
    if (n == kNO_DATA) break;
    if (!bReussi(n)) break;
    if (nIndicateur == kNULL_DATA) return false;
    // A truncated part fills the buffer but its terminating zero.
    std::size_t nLus = sizeof(aby) - 1;
    // The indicator is the length left before this call, or kNO_TOTAL. A text of 10000 bytes comes
    // as 4095, 4095 and 1810: the indicators 10000 and 5905 exceed the part, so the whole part is
    // taken, and 1810 is taken as it stands. Converting only at the end keeps a UTF-8 character
    // split between two parts intact.
    if (nIndicateur != kNO_TOTAL && nIndicateur >= 0 && static_cast<std::size_t>(nIndicateur) < nLus)
      nLus = static_cast<std::size_t>(nIndicateur);
    sOctets.append(aby, nLus);
    if (n == kSUCCESS) break;
  }
  *ps = sDepuisUTF8(sOctets.data(), sOctets.size());
  return true;
}

bool bLitOctets(SQLHANDLE hInstruction, SQLUSMALLINT nColonne, std::string* ps) {
  ps->clear();
  const STFonctions* pst = pstFonctions();
  if (pst == nullptr) return false;
  char aby[4096];
  for (;;) {
    SQLLEN nIndicateur = 0;
    const SQLRETURN n = pst->GetData(hInstruction, nColonne, kC_BINARY, aby, sizeof(aby), &nIndicateur);
    if (n == kNO_DATA) break;
    // A refusal after some parts keeps the bytes already read and answers true; a refusal on the
    // first part answers false.
    if (!bReussi(n)) return !ps->empty();
    if (nIndicateur == kNULL_DATA) return false;
    // A part fills the buffer unless the rest is shorter (no terminator).
    std::size_t nLus = sizeof(aby);
    // With no terminator, 10000 bytes come as 4096, 4096 and 1808.
    if (nIndicateur != kNO_TOTAL && nIndicateur >= 0 && static_cast<std::size_t>(nIndicateur) < nLus)
      nLus = static_cast<std::size_t>(nIndicateur);
    ps->append(aby, nLus);
    if (n == kSUCCESS) break;
  }
  return true;
}

std::string sVersUTF8(const std::wstring& s) {
  if (s.empty()) return {};
  const CXYString<char> cl = PCWSTR_N_To_UTF8(s.c_str(), static_cast<int>(s.size()));
  return std::string(cl.pszGet(), static_cast<std::size_t>(cl.nGetLongueur()));
}

std::wstring sDepuisUTF8(const char* psz, std::size_t n) {
  if (psz == nullptr || n == 0) return {};
  const CXYString<wchar_t> cl = UTF8_To_CWString(psz, static_cast<int>(n));
  return std::wstring(cl.pszGet(), static_cast<std::size_t>(cl.nGetLongueur()));
}

}  // namespace vj::odbc
