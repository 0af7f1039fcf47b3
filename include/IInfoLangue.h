// IInfoLangue: what the machine knows of one language of the running
// project, as its project description declares it: character set, reading
// direction, the formats of numbers, currency, times, dates and durations,
// whether each follows the system's settings, file-size units, locale
// identifiers and date-time mask labels.
//
// Called by slot: the order below is fixed. Obtained from
// IVM::vpiGetInfoLangueOuNull with one reference held by the caller, who
// gives it back with Release. The structure getters answer the address of
// the structure, valid while the language information lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/eLANGUE.h"

namespace vj {

class CTString;
class CVJBuffer;

struct STFormatNombre {
  std::uint32_t nDecimales = 0;
  std::uint32_t nMot2 = 0;
  std::uint32_t nMot3 = 0;
  std::wstring s1, s2, s3;
  std::uint32_t nNegatif = 0;  // negative pattern, 0 to 4
};
struct STFormatMonetaire {
  std::uint32_t nDecimales = 0;
  std::uint32_t nMot2 = 0;
  std::uint32_t nMot3 = 0;
  std::wstring s1, s2;
  std::uint32_t nPositif = 0;  // positive pattern, 0 to 3
  std::uint32_t nNegatif = 0;  // negative pattern, 0 to 15
  std::wstring s3;
  std::uint32_t nDernierMot = 0;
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
  std::uint32_t nMotDate = 1;
  std::wstring sJours, sMois;  // names separated by ";"
};
struct STFormatDuree {
  std::vector<std::wstring> tab;
  std::wstring s;
};

class IInfoLangue {
 public:
  // Parts of the record for Reset and InitInfoLangue.
  enum eCATEGORIE : int { TOUT = 0, NOMBRE = 1, MONETAIRE = 2, HEURE = 3, DATE = 4, DIVERS = 5, DUREE = 6 };

  virtual int nGetVersion() const = 0;  // 9
  virtual void AddRef() = 0;
  // Gives back the caller's reference.
  virtual void Release() = 0;
  virtual int nGetVersionCompat() const = 0;  // 2
  virtual eLANGUE eGetLangue() const = 0;
  // The Windows character set (alphabet) of the language (0 ANSI, 204
  // Cyrillic ...); CodePages.h turns it into a code page.
  virtual int nGetAlphabet() const = 0;
  virtual bool bDroiteAGauche() const = 0;
  virtual const STFormatNombre* stGetFormatNombre() const = 0;
  virtual const STFormatNombre* pstGetFormatNombre() const = 0;
  virtual const STFormatMonetaire* stGetFormatMonetaire() const = 0;
  virtual const STFormatMonetaire* pstGetFormatMonetaire() const = 0;
  virtual const STFormatHeure* stGetFormatHeure() const = 0;
  virtual const STFormatHeure* pstGetFormatHeure() const = 0;
  virtual const STFormatDate* stGetFormatDate() const = 0;
  virtual const STFormatDate* pstGetFormatDate() const = 0;
  virtual bool bFormatWindowsNombre() const = 0;
  virtual bool bFormatWindowsMonetaire() const = 0;
  virtual bool bFormatWindowsHeure() const = 0;
  virtual bool bFormatWindowsDate() const = 0;
  virtual bool bFormatWindowsDivers() const = 0;
  // Units separated by ";" from bytes upwards; null when none is set.
  virtual const wchar_t* pszGetUniteTailleFic() const = 0;
  // The display masks, at most nTaille characters with the final zero.
  virtual void GetMasqueNumeriqueVJ(wchar_t* psz, int nTaille) const = 0;
  virtual void GetMasqueMonetaireVJ(wchar_t* psz, int nTaille) const = 0;
  virtual const STFormatDuree* stGetFormatDuree() const = 0;
  virtual const STFormatDuree* pstGetFormatDuree() const = 0;
  virtual void SetAlphabet(int n) = 0;
  virtual void SetUniteTailleFic(const wchar_t* psz) = 0;
  virtual void SetDroiteAGauche(bool b) = 0;
  virtual STFormatNombre* pstGetFormatNombreEx() = 0;
  virtual STFormatMonetaire* pstGetFormatMonetaire() = 0;
  virtual STFormatHeure* pstGetFormatHeureEx() = 0;
  virtual STFormatDuree* pstGetFormatDureeEx() = 0;
  virtual STFormatDate* pstGetFormatDateEx() = 0;
  virtual std::wstring sFormatNombre(const wchar_t* pszValeur) const = 0;
  virtual std::wstring sFormatMonetaire(const wchar_t* pszValeur) const = 0;
  virtual void SetWindowsNombre(bool b) = 0;
  virtual void SetWindowsMonetaire(bool b) = 0;
  virtual void SetWindowsHeure(bool b) = 0;
  virtual void SetWindowsDate(bool b) = 0;
  virtual void SetWindowsDivers(bool b) = 0;
  // Frees the field's text and stores a copy of psz.
  virtual void AffecteMembre(std::wstring& sChamp, const wchar_t* psz) = 0;
  virtual void GetMasqueNumeriqueVJEx(CTString* ps) const = 0;
  virtual void Sauve_OBSOLETE(CVJBuffer* pcl) = 0;
  virtual void GetMasqueMonetaireVJEx(CTString* ps) const = 0;
  virtual void InitInfoLangue(eCATEGORIE e) = 0;
  virtual void* vpiGetDiffObjetProjet() = 0;
  virtual void vSetNomVJM(const wchar_t* psz) = 0;
  virtual const wchar_t* vpszGetNomVJM() const = 0;
  virtual std::uint32_t vdwGetLCIDLangue() const = 0;
  virtual void vSetLCIDLangue(std::uint32_t n) = 0;
  virtual const wchar_t* vpszGetVariante() const = 0;
  virtual void vSetVariante(const wchar_t* psz) = 0;
  virtual std::uint32_t vdwGetLCIDLanguePourExec() const = 0;
  virtual void Sauve(CVJBuffer* pcl) = 0;
  // The label of a date-time mask; "" for an entry without text, null when
  // the number is absent.
  virtual const wchar_t* vpszGetLibelleMasqueDateHeure(int nMasque) const = 0;
  virtual void* vpclGetTabMasqueDateHeure() = 0;
  virtual bool vbSetLibellePerso(int n, const wchar_t* psz) = 0;
  virtual const wchar_t* vpszGetLibellePerso(int n) const = 0;
  virtual void SauveEdition(CVJBuffer* pcl) = 0;
  virtual void ChargeEdition(CVJBuffer* pcl) = 0;
  virtual void* vpclCastToPropBase() = 0;
  virtual ~IInfoLangue() = default;
};

}  // namespace vj
