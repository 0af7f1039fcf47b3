// The currency table, the process-wide instance and the conversions through
// the euro.
#include "vm/utilities/CTauxDeChange.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cwchar>
#include <wchar.h>
#include <mutex>

#include "util/errors/MessageResources.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

// Keeps a table of currency names and rates against the euro, and converts amounts by dividing by
// one rate and multiplying by another. One table is shared by the process: it is built on first
// request, rebuilt or emptied on demand, each time under one mutex, and freed when the library
// ends. The conversions never read the table; callers fetch rates from it and pass them in.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The array position is the currency number. A rate is units per euro times 1,000,000: 1936270000
// means 1936.27 ITL for one euro. A u32 therefore holds at most 4294.967295 units per euro.
struct STDevise {
  const wchar_t* pszNom;
  u32 nTaux;
};

// The rates of the currencies that joined the euro are those fixed when
// each joined; the others have none. 16 to 25 are free slots.
constexpr STDevise gstDevises[CTauxDeChange::kNOMBRE_DEVISES] = {
    {L"EURO", 1000000},    {L"F", 6559570},       {L"ITL", 1936270000}, {L"BEF", 40339900}, {L"LUF", 40339900},
    {L"DEM", 1955830},     {L"ATS", 13760300},    {L"DKK", 0},          {L"ESP", 166386000}, {L"IEP", 787564},
    {L"NLG", 2203710},     {L"PTE", 200482000},   {L"GBP", 0},          {L"SEK", 0},         {L"GRD", 340750000},
    {L"FIM", 5945730},     {L"libre 1", 0},       {L"libre 2", 0},      {L"libre 3", 0},     {L"libre 4", 0},
    {L"libre 5", 0},       {L"libre 6", 0},       {L"libre 7", 0},      {L"libre 8", 0},     {L"libre 9", 0},
    {L"libre10", 0},       {L"CYP", 585274},      {L"CZK", 0},          {L"EEK", 15646600},  {L"HUF", 0},
    {L"LTL", 0},           {L"LVL", 0},           {L"MTL", 429300},     {L"PLN", 0},         {L"SIT", 239640000},
    {L"SKK", 30126000},
};

// Copies at most kLONGUEUR_NOM - 1 characters and a terminator.
void __CopieNom(wchar_t* pszLigne, const wchar_t* pszNom) {
  int i = 0;
  for (; i < CTauxDeChange::kLONGUEUR_NOM - 1 && pszNom[i] != 0; i++) pszLigne[i] = pszNom[i];
  pszLigne[i] = 0;
}

// The localised prefix of length n followed by the rest of a name.
void __RenommeLibre(wchar_t* pszLigne, const wchar_t* pszPrefixe, int nPrefixe, const wchar_t* pszReste) {
  wchar_t sz[2 * CTauxDeChange::kLONGUEUR_NOM];
  int n = 0;
  for (int i = 0; i < nPrefixe; i++) sz[n++] = pszPrefixe[i];
  for (int i = 0; pszReste[i] != 0 && n < CTauxDeChange::kLONGUEUR_NOM - 1; i++) sz[n++] = pszReste[i];
  sz[n] = 0;
  __CopieNom(pszLigne, sz);
}

std::mutex gmtxTaux;  // building and emptying the process-wide table
CTauxDeChange gclTaux;

// The caller must already hold gmtxTaux, which is not recursive. In this table slot 0 is named
// with the euro sign, so a lookup of "EURO" does not match it.
void __InitTauxProcessus() {
  if (gclTaux.nInit() == 0) __CopieNom(gclTaux.m_pszNoms[0], L"\u20AC");
}

// The library ends (unloaded, or the process exits): the table goes with it
// even when no TermLibrary ran.
struct STFinTaux {
  // Declared after the mutex and the table, so destroyed before them: EURO_Term still needs both.
  ~STFinTaux() { EURO_Term(); }
} gstFinTaux;

}  // namespace

// ---- the table ------------------------------------------------------------

int CTauxDeChange::nInit() {
  // A second call starts over from the built-in rates and names, dropping what bChange stored. It
  // also leaves m_wNombre at 0, so a failed allocation below reads as an empty table.
  Term();
  m_pdwTaux = static_cast<u32*>(std::malloc(kNOMBRE_DEVISES * sizeof(u32)));
  m_pszNoms = static_cast<wchar_t(*)[kLONGUEUR_NOM]>(std::malloc(kNOMBRE_DEVISES * sizeof *m_pszNoms));
  if (m_pdwTaux == nullptr || m_pszNoms == nullptr) {
    std::free(m_pdwTaux);
    std::free(m_pszNoms);
    m_pdwTaux = nullptr;
    m_pszNoms = nullptr;
    return -1;
  }
  m_wNombre = kNOMBRE_DEVISES;
  for (int i = 0; i < kNOMBRE_DEVISES; i++) {
    m_pdwTaux[i] = gstDevises[i].nTaux;
    __CopieNom(m_pszNoms[i], gstDevises[i].pszNom);
  }

  // The free slots take the localised word: the message text without its
  // last character, which stands for the slot's number.
  wchar_t szLibre[kLONGUEUR_NOM] = {};
  const int nLong = DLLRES_nLoadString(&gstMyModuleInfo0, kMESSAGE_DEVISE_LIBRE, szLibre, kLONGUEUR_NOM);
  // A failed or too short load keeps the built-in names. The lower bound of 2 keeps both prefix
  // lengths below from going negative.
  if (nLong >= 2 && nLong < kLONGUEUR_NOM) {
    szLibre[nLong - 1] = 0;
    for (int i = 0; i < kNOMBRE_DEVISES; i++) {
      wchar_t* pszNom = m_pszNoms[i];
      if (std::wcsncmp(pszNom, L"libre ", 6) == 0) {
        wchar_t szReste[kLONGUEUR_NOM];
        __CopieNom(szReste, pszNom + 6);
        // With the text "libre 1", nLong is 7: the prefix is the 6 characters "libre " and slot
        // "libre 3" adds "3".
        __RenommeLibre(pszNom, szLibre, nLong - 1, szReste);
      } else if (std::wcsncmp(pszNom, L"libre", 5) == 0) {
        wchar_t szReste[kLONGUEUR_NOM];
        __CopieNom(szReste, pszNom + 5);
        // The two-digit slot has no space, so the prefix loses one more character: "libre"
        // followed by "10".
        __RenommeLibre(pszNom, szLibre, nLong - 2, szReste);
      }
    }
  }
  return 0;
}

void CTauxDeChange::Term() {
  if (m_wNombre == 0 && m_pdwTaux == nullptr && m_pszNoms == nullptr) return;
  std::free(m_pdwTaux);
  std::free(m_pszNoms);
  m_pdwTaux = nullptr;
  m_pszNoms = nullptr;
  m_wNombre = 0;
}

// Replaces the default-currency marker by the first or second default, as bPremiere says; other
// numbers pass through unchecked, so callers test the range afterwards.
u16 CTauxDeChange::__wDevise(unsigned short nDevise, signed char bPremiere) const {
  if (nDevise == kDEVISE_DEFAUT) return bPremiere ? m_wDeviseDefaut1 : m_wDeviseDefaut2;
  return nDevise;
}

bool CTauxDeChange::bDeviseEstValide(unsigned short nDevise) const {
  return nDevise == kDEVISE_DEFAUT || nDevise < m_wNombre;
}

u32 CTauxDeChange::dwGetTaux(unsigned short nDevise, signed char bPremiere) const {
  if (m_wNombre == 0 || nDevise == kDEVISE_AUCUNE) return kTAUX_ERREUR;
  nDevise = __wDevise(nDevise, bPremiere);
  if (nDevise >= m_wNombre) return kTAUX_ERREUR;
  return m_pdwTaux[nDevise];
}

// Null means an empty table, an empty string a number out of range. Otherwise the pointer leads
// into the table itself and dies with Term or nInit.
const wchar_t* CTauxDeChange::pszGetNom(unsigned short nDevise, signed char bPremiere) const {
  if (m_wNombre == 0) return nullptr;
  nDevise = __wDevise(nDevise, bPremiere);
  if (nDevise >= m_wNombre) return L"";
  return m_pszNoms[nDevise];
}

// Ignores case and returns the lowest matching number. Free slots are found under their localised
// names.
u16 CTauxDeChange::wNomVersNumero(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return kDEVISE_AUCUNE;
  for (u16 i = 0; i < m_wNombre; i++)
    if (::wcscasecmp(m_pszNoms[i], pszNom) == 0) return i;
  return kDEVISE_AUCUNE;
}

// The default-currency marker is not resolved here. A null name changes the rate alone; a long one
// is cut.
bool CTauxDeChange::bChange(unsigned short nDevise, unsigned int nTaux, const wchar_t* pszNom) {
  if (nDevise >= m_wNombre) return false;
  m_pdwTaux[nDevise] = nTaux;
  if (pszNom != nullptr) __CopieNom(m_pszNoms[nDevise], pszNom);
  return true;
}

// An empty table counts as valid; otherwise the euro's own rate must still be one.
bool CTauxDeChange::bIsValid() const { return m_wNombre == 0 || m_pdwTaux[0] == kTAUX_UNITE; }

// ---- the process-wide table -------------------------------------------------

CTauxDeChange* OBJ_pclGetTauxDeChange() {
  std::lock_guard<std::mutex> verrou(gmtxTaux);
  // If the build fails, the count stays 0: the caller gets an empty table, not null, and the next
  // call tries again.
  if (gclTaux.m_wNombre == 0) __InitTauxProcessus();
  return &gclTaux;
}

void EURO_InitTauxDeChange() {
  std::lock_guard<std::mutex> verrou(gmtxTaux);
  // Rebuilds even a filled table, so changed rates are lost.
  __InitTauxProcessus();
}

void EURO_Term() {
  std::lock_guard<std::mutex> verrou(gmtxTaux);
  gclTaux.Term();
}

CTauxDeChange* pRecupTaux(void* hModule) {
  // With glibc a null handle would make dlsym search the whole process instead of one module.
  if (hModule == nullptr) return nullptr;
  using PFN_pclGetTauxDeChange = CTauxDeChange* (*)();
  void* pfn = dlsym(hModule, "OBJ_pclGetTauxDeChange");
  if (pfn == nullptr) return nullptr;
  return reinterpret_cast<PFN_pclGetTauxDeChange>(pfn)();
}

// ---- conversions --------------------------------------------------------------

namespace {

// The rate as an amount with its six decimals.
CMoney __stTaux(unsigned int nTaux) {
  CMoney stTaux, stUnite;
  pstTresLongSansSigneVersMonetaire(&stTaux, nTaux);  // at most 2^32 * 10^6: fits
  pstInt32VersMonetaire(&stUnite, static_cast<int>(CTauxDeChange::kTAUX_UNITE));
  pstDivMonetaire(&stTaux, &stUnite);
  return stTaux;
}

}  // namespace

bool bVersEuro_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTaux) {
  *pstResultat = stMontant;
  // The euro itself skips the division, so the amount stays exact.
  if (nTaux == CTauxDeChange::kTAUX_UNITE) return true;
  const CMoney stTaux = __stTaux(nTaux);
  return pstDivMonetaire(pstResultat, &stTaux) != nullptr;
}

bool bVersDevise_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTaux) {
  *pstResultat = stMontant;
  if (nTaux == CTauxDeChange::kTAUX_UNITE) return true;
  const CMoney stTaux = __stTaux(nTaux);
  return pstMulMonetaire(pstResultat, &stTaux) != nullptr;
}

bool bChangeDevise_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTauxDe,
                             unsigned int nTauxVers) {
  // Equal rates, such as BEF and LUF, return the amount without rounding through the euro.
  if (nTauxDe == nTauxVers) {
    *pstResultat = stMontant;
    return true;
  }
  CMoney stEuros;
  const bool bVersEuro = bVersEuro_MONETAIRE(stMontant, &stEuros, nTauxDe);
  // Runs even if the first step failed, so pstResultat is written either way and only the return
  // value tells success. 100 F to DEM: 100 / 6.55957 is about 15.2449 euros, times 1.95583 about
  // 29.816.
  const bool bVersDevise = bVersDevise_MONETAIRE(stEuros, pstResultat, nTauxVers);
  return bVersEuro && bVersDevise;
}

}  // namespace vj
