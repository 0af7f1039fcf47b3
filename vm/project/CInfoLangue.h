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

struct STFormatNombre {
  u32 nDecimales = 0;
  u32 nMot2 = 0;
  u32 nMot3 = 0;
  std::wstring s1, s2, s3;
  u32 nNegatif = 0;
};
struct STFormatMonetaire {
  u32 nDecimales = 0;
  u32 nMot2 = 0;
  u32 nMot3 = 0;
  std::wstring s1, s2;
  u32 nPositif = 0;
  u32 nNegatif = 0;
  std::wstring s3;
  u32 nDernierMot = 0;
};
struct STFormatHeure {
  std::wstring s1, s2;
  std::vector<std::wstring> tab;
  std::wstring sDerniere;
};
struct STFormatDate {
  std::vector<std::wstring> tab1;
  std::wstring sMasque;
  std::vector<std::wstring> tab2;
  std::wstring s4;
  u32 nMotDate = 1;
  std::wstring sJours, sMois;
};
struct STFormatDuree {
  std::vector<std::wstring> tab;
  std::wstring s;
};

class CInfoLangue final : public IInfoLangue {
 public:
  enum eCATEGORIE : int { TOUT = 0, NOMBRE = 1, MONETAIRE = 2, HEURE = 3, DATE = 4, DIVERS = 5, DUREE = 6 };

  explicit CInfoLangue(IEnsemble* = nullptr) {}
  CInfoLangue(eLANGUE e, IEnsemble*) : m_eLangue(static_cast<u32>(e)), m_bCharge(true) {}

  int nGetVersion() const { return 9; }
  int nGetVersionCompat() const { return 2; }
  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() override {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  eLANGUE eGetLangue() const { return static_cast<eLANGUE>(m_eLangue); }
  int nGetAlphabet() const override { return static_cast<int>(m_nAlphabet); }
  bool bDroiteAGauche() const { return m_bDroiteAGauche != 0; }
  const STFormatNombre* pstGetFormatNombre() const { return &m_stNombre; }
  const STFormatMonetaire* pstGetFormatMonetaire() const { return &m_stMonetaire; }
  const STFormatHeure* pstGetFormatHeure() const { return &m_stHeure; }
  const STFormatDate* pstGetFormatDate() const { return &m_stDate; }
  const STFormatDuree* pstGetFormatDuree() const { return &m_stDuree; }
  STFormatNombre* pstGetFormatNombreEx() { return &m_stNombre; }
  STFormatMonetaire* pstGetFormatMonetaireEx() { return &m_stMonetaire; }
  bool bFormatWindowsNombre() const { return m_tabWindows[0] != 0; }
  bool bFormatWindowsMonetaire() const { return m_tabWindows[1] != 0; }
  bool bFormatWindowsHeure() const { return m_tabWindows[2] != 0; }
  bool bFormatWindowsDate() const { return m_tabWindows[3] != 0; }
  bool bFormatWindowsDivers() const { return m_tabWindows[4] != 0; }
  const wchar_t* pszGetUniteTailleFic() const { return m_bUnites ? m_sUnites.c_str() : nullptr; }
  void SetAlphabet(int n) { m_nAlphabet = static_cast<u32>(n); }
  void SetUniteTailleFic(const wchar_t* psz) {
    m_bUnites = psz != nullptr;
    m_sUnites = psz != nullptr ? psz : L"";
  }
  void SetDroiteAGauche(bool b) { m_bDroiteAGauche = b ? 1 : 0; }
  u32 vdwGetLCIDLangue() const { return m_dwLCID; }
  void vSetLCIDLangue(u32 n) { m_dwLCID = n; }
  const wchar_t* vpszGetVariante() const { return m_sVariante.c_str(); }
  void vSetVariante(const wchar_t* psz) { m_sVariante = psz != nullptr ? psz : L""; }
  u32 vdwGetLCIDLanguePourExec() const { return m_dwLCIDExec; }
  // The label of a date-time mask; "" for an entry without text, null when
  // the number is absent.
  const wchar_t* vpszGetLibelleMasqueDateHeure(int nMasque) const;
  bool bCharge() const { return m_bCharge; }
  u64 qwGetValeurStockee() const { return m_qwValeur; }

  // The display masks of the number and currency formats.
  void GetMasqueNumeriqueVJ(wchar_t* psz, int nTaille) const;
  void GetMasqueNumeriqueVJEx(CTString* ps) const;
  void GetMasqueMonetaireVJ(wchar_t* psz, int nTaille) const;
  void GetMasqueMonetaireVJEx(CTString* ps) const;
  static std::wstring s_FormatNumeriqueVersMasqueVJ(const STFormatNombre& st);
  static std::wstring s_FormatMonetaireVersMasqueVJ(const STFormatMonetaire& st);
  static std::wstring __s_GetMasqueMonetaireStandardSansSigne(u32 nDecimales);
  // A system date or time mask in the machine's letters.
  static std::wstring __ConvertMasqueX2VJ(const std::wstring& sMasque, bool bDate);

  // Reads the record at the cursor (the project passes false). Throws the
  // machine's error on a damaged record; fields read before stay.
  void Charge(CVJBuffer& cl, bool bOption);
  void Reset(eCATEGORIE e);
  void InitInfoLangue(eCATEGORIE e) {
    Reset(e);
    m_bCharge = true;
  }

 private:
  ~CInfoLangue() = default;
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
