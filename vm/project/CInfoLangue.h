// CInfoLangue: the language information of one language of the project: its
// character set and reading direction, the formats of numbers, currency,
// times, dates and durations, whether each follows the system's settings,
// the file-size units, locale identifiers and date-time mask labels. The
// project's language table makes one per stored record and loads it with
// Charge; the display masks of numbers and currency are built here.
//
// Reference counted: 1 at creation (AddRef/Release atomic).
//
// Language record (Charge), little-endian, [ ] a marked section; L a string
// in the record's character set's code page, W one in Windows-1252:
// [ u32 V; u32 language; u32 charset; u32 right to left; five u32 system
//   flags (numbers, currency, times, dates, misc);
//   [numbers: u32 2nd; u32 3rd; u32 negative pattern; u32 decimals; L 2nd; L 3rd; L 1st]
//   [currency: u32 last; u32 2nd; u32 3rd; u32 neg; u32 pos; u32 decimals; L 1st; L 2nd; L 3rd]
//   [times: u32 n, n W; L last; L 1st; L 2nd]
//   [dates: u32 n, n L; u32 m, m L; L mask; L 4th]
//   V>=2: u32 date word; L days; L months      V>=3: L file-size units
//   V>=4: [durations: u32 n, n skipped; L]     V>=5: u64 value
//   V>=8: u32 LCID; string variant             V>=9: u32 execution LCID
//   V>=10: u32 n, n [u32 mask number; W label] ]
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "include/IInfoLangue.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJBuffer;
class IEnsemble;

class CInfoLangue final : public IInfoLangue {
 public:
  explicit CInfoLangue(IEnsemble* = nullptr) {}
  CInfoLangue(eLANGUE e, IEnsemble*) : m_eLangue(static_cast<u32>(e)), m_bCharge(true) {}

  // ---- IInfoLangue
  int nGetVersion() const override { return 9; }
  void AddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() override {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int nGetVersionCompat() const override { return 2; }
  eLANGUE eGetLangue() const override { return static_cast<eLANGUE>(m_eLangue); }
  int nGetAlphabet() const override { return static_cast<int>(m_nAlphabet); }
  bool bDroiteAGauche() const override { return m_bDroiteAGauche != 0; }
  const STFormatNombre* stGetFormatNombre() const override { return &m_stNombre; }
  const STFormatNombre* pstGetFormatNombre() const override { return &m_stNombre; }
  const STFormatMonetaire* stGetFormatMonetaire() const override { return &m_stMonetaire; }
  const STFormatMonetaire* pstGetFormatMonetaire() const override { return &m_stMonetaire; }
  const STFormatHeure* stGetFormatHeure() const override { return &m_stHeure; }
  const STFormatHeure* pstGetFormatHeure() const override { return &m_stHeure; }
  const STFormatDate* stGetFormatDate() const override { return &m_stDate; }
  const STFormatDate* pstGetFormatDate() const override { return &m_stDate; }
  bool bFormatWindowsNombre() const override { return m_tabWindows[0] != 0; }
  bool bFormatWindowsMonetaire() const override { return m_tabWindows[1] != 0; }
  bool bFormatWindowsHeure() const override { return m_tabWindows[2] != 0; }
  bool bFormatWindowsDate() const override { return m_tabWindows[3] != 0; }
  bool bFormatWindowsDivers() const override { return m_tabWindows[4] != 0; }
  const wchar_t* pszGetUniteTailleFic() const override { return m_bUnites ? m_sUnites.c_str() : nullptr; }
  void GetMasqueNumeriqueVJ(wchar_t* psz, int nTaille) const override;
  void GetMasqueMonetaireVJ(wchar_t* psz, int nTaille) const override;
  const STFormatDuree* stGetFormatDuree() const override { return &m_stDuree; }
  const STFormatDuree* pstGetFormatDuree() const override { return &m_stDuree; }
  void SetAlphabet(int n) override { m_nAlphabet = static_cast<u32>(n); }
  void SetUniteTailleFic(const wchar_t* psz) override {
    m_bUnites = psz != nullptr;
    AffecteMembre(m_sUnites, psz);
  }
  void SetDroiteAGauche(bool b) override { m_bDroiteAGauche = b ? 1 : 0; }
  STFormatNombre* pstGetFormatNombreEx() override { return &m_stNombre; }
  STFormatMonetaire* pstGetFormatMonetaire() override { return &m_stMonetaire; }
  STFormatHeure* pstGetFormatHeureEx() override { return &m_stHeure; }
  STFormatDuree* pstGetFormatDureeEx() override { return &m_stDuree; }
  STFormatDate* pstGetFormatDateEx() override { return &m_stDate; }
  std::wstring sFormatNombre(const wchar_t*) const override { return {}; }
  std::wstring sFormatMonetaire(const wchar_t*) const override { return {}; }
  void SetWindowsNombre(bool b) override { m_tabWindows[0] = b ? 1 : 0; }
  void SetWindowsMonetaire(bool b) override { m_tabWindows[1] = b ? 1 : 0; }
  void SetWindowsHeure(bool b) override { m_tabWindows[2] = b ? 1 : 0; }
  void SetWindowsDate(bool b) override { m_tabWindows[3] = b ? 1 : 0; }
  void SetWindowsDivers(bool b) override { m_tabWindows[4] = b ? 1 : 0; }
  void AffecteMembre(std::wstring& sChamp, const wchar_t* psz) override { sChamp = psz != nullptr ? psz : L""; }
  void GetMasqueNumeriqueVJEx(CTString* ps) const override;
  void Sauve_OBSOLETE(CVJBuffer*) override {}
  void GetMasqueMonetaireVJEx(CTString* ps) const override;
  void InitInfoLangue(eCATEGORIE e) override {
    Reset(e);
    m_bCharge = true;
  }
  void* vpiGetDiffObjetProjet() override { return nullptr; }
  void vSetNomVJM(const wchar_t*) override {}
  const wchar_t* vpszGetNomVJM() const override { return nullptr; }
  u32 vdwGetLCIDLangue() const override { return m_dwLCID; }
  void vSetLCIDLangue(u32 n) override { m_dwLCID = n; }
  const wchar_t* vpszGetVariante() const override { return m_sVariante.c_str(); }
  void vSetVariante(const wchar_t* psz) override { m_sVariante = psz != nullptr ? psz : L""; }
  u32 vdwGetLCIDLanguePourExec() const override { return m_dwLCIDExec; }
  void Sauve(CVJBuffer*) override {}
  const wchar_t* vpszGetLibelleMasqueDateHeure(int nMasque) const override;
  void* vpclGetTabMasqueDateHeure() override { return nullptr; }
  bool vbSetLibellePerso(int, const wchar_t*) override { return false; }
  const wchar_t* vpszGetLibellePerso(int) const override { return nullptr; }
  void SauveEdition(CVJBuffer*) override {}
  void ChargeEdition(CVJBuffer*) override {}
  void* vpclCastToPropBase() override { return nullptr; }

  bool bCharge() const { return m_bCharge; }
  u64 qwGetValeurStockee() const { return m_qwValeur; }

  // The display masks of the number and currency formats.
  static std::wstring s_FormatNumeriqueVersMasqueVJ(const STFormatNombre& st);
  static std::wstring s_FormatMonetaireVersMasqueVJ(const STFormatMonetaire& st);
  static std::wstring __s_GetMasqueMonetaireStandardSansSigne(u32 nDecimales);
  // A system date or time mask in the machine's letters.
  static std::wstring __ConvertMasqueX2VJ(const std::wstring& sMasque, bool bDate);
  // The same in place in a buffer of nTaille characters (the result cut to
  // fit); an empty result clears the buffer.
  static void __ConvertMasque2VJ(wchar_t* pszMasque, int nTaille, bool bDate);
  // A new copy of the text (the caller frees it with delete[]); a null or
  // empty text gives " " with bBlanc, else "".
  static wchar_t* __pszCreateStr(const wchar_t* psz, bool bBlanc);
  // Keeps the text in ms_clInfoCalendar and stops the enumeration (0).
  static int __s_EnumCalendarInfoProc(const wchar_t* psz);
  static std::wstring ms_clInfoCalendar;

  // Reads the record at the cursor (the project passes false). Throws the
  // machine's error on a damaged record; fields read before stay.
  void Charge(CVJBuffer& cl, bool bOption);
  void Reset(eCATEGORIE e);

 private:
  ~CInfoLangue() override = default;
  void __InitStruct(eCATEGORIE e);

  std::atomic<int> m_nRef{1};
  u32 m_eLangue = 0;
  u32 m_nAlphabet = 1;
  u32 m_bDroiteAGauche = 1;
  bool m_bUnites = false;
  std::wstring m_sUnites;
  STFormatNombre m_stNombre;
  STFormatMonetaire m_stMonetaire;
  STFormatHeure m_stHeure;
  STFormatDate m_stDate;
  STFormatDuree m_stDuree;
  u32 m_tabWindows[5] = {0, 0, 0, 0, 0};
  bool m_bCharge = false;
  u64 m_qwValeur = 0;
  std::wstring m_sVariante;
  u32 m_dwLCID = 0;
  u32 m_dwLCIDExec = 0;
  std::vector<std::pair<int, std::wstring>> m_tabLibelles;
};

}  // namespace vj
