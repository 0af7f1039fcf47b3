// CTStringArray: an array that owns CTString objects; it splits a text into
// them, joins them back, searches and sorts them.
//
// The items are CTString pointers (CTTableau<CTString*>). The array creates
// its elements with new and deletes them when an element is removed
// (Supprime, SupprimeDernier), when it is emptied (SupprimeTout, Decoupe)
// and when it is destroyed. Creating an element throws std::bad_alloc on
// failure and leaves the array unchanged.
//
// SetAt stores a new element without deleting the one it replaces: the
// caller has taken that element over (or deletes it itself).
//
// The virtual operations keep the system's slot order: the array base's
// (Agrandir, destructors, Initialise(const void*, int), Compacter), the
// typed array's Initialise, then those declared here, in order.
//
// One thread at a time.
#pragma once

#include <cstdarg>

#include "util/containers/CTTableau.h"
#include "util/strings/CTString.h"

namespace vj {

class CTStringArray : public CTTableau<CTString*> {
 public:
  // The array's growth step and shrink threshold (CTableauDeBuffer).
  explicit CTStringArray(int nPas = 1, int nSeuil = 30) : CTTableau<CTString*>(nPas, nSeuil) {}
  CTStringArray(const CTStringArray&) = delete;
  CTStringArray& operator=(const CTStringArray&) = delete;
  ~CTStringArray() override;

  // A new element holding a copy of the text (an absent one: empty).
  virtual void xAjoute(const CTString* pcl);
  virtual void xAjoute(const wchar_t* psz);
  // A copy of every string of another array (this one included).
  virtual void xAjoute(const CTTableau<CTString*>& tab);
  // REQUIRES: 0 <= i <= count.
  virtual void xInsere(const CTString* pcl, int i);
  virtual void xInsere(const wchar_t* psz, int i);
  // REQUIRES: 0 <= i < count. The element replaced is not deleted.
  virtual void SetAt(const CTString* pcl, int i);
  virtual void SetAt(const wchar_t* psz, int i);
  // REQUIRES: 0 <= i < count. Deletes element i and closes the gap.
  virtual void Supprime(int i);
  virtual void SupprimeTout();
  // REQUIRES: 0 <= i < count.
  virtual CTString* operator[](int i) const;
  // The first element from nDebut on equal to the text (an absent one counts
  // as empty): exactly (wcscmp) when bExact, else ignoring case and accents
  // (CTString::bEstEgalI). -1 when none, or when nDebut lies past the count.
  virtual int nRecherche(const wchar_t* psz, signed char bExact, int nDebut) const;
  // By wcscmp, ascending, respectively descending.
  virtual void TrieCroisssant();
  // Ascending by the C library's lower-case mapping (wcscasecmp).
  virtual void TrieCroisssantI();
  virtual void TrieDecroisssant();
  // Joins the elements into *pcl with the separator between two of them; the
  // target is sized once. An empty array leaves *pcl as it is and gives true;
  // false when the target's buffer cannot be obtained (or pcl is null).
  virtual bool bFusion(CTString* pcl, const wchar_t* pszSep) const;
  // Deletes every element, then appends each field of the text at the
  // separator text (CTString::bExtraitChaine); an empty text gives none. The
  // text may be one of this array's elements.
  virtual void Decoupe(const CTString& cl, const wchar_t* pszSep);
  virtual void Decoupe(const wchar_t* psz, const wchar_t* pszSep);
  // Appends n elements, each a copy of the text.
  virtual void xInitialise(const wchar_t* psz, int n);
  // A new element holding the first n characters of the text.
  virtual void vxAjoute(const wchar_t* psz, long n);
  // Supprime of the last element (nothing on an empty array).
  virtual void SupprimeDernier();

  // A new element that takes over the string's buffer; *pcl becomes empty.
  void xAjouteRecupere(CTString* pcl);
  // A new element formatted with CTString::FormatV; the formatter's result.
  int xAjoutePrintf(const wchar_t* pszFormat, ...);
  // A new element holding the pattern formatted with the printf-style
  // message formatter (FormatMessageW), left empty when the result is empty;
  // returns the result's length.
  int xAjouteFormatMessageWin(const wchar_t* pszFormat, ...);

  // Cuts the text at the separator, sorts the pieces as TrieCroisssantI does
  // and joins them back into *pcl with the same separator; bFusion's result.
  static bool g_bTrieCroissantI(CTString* pcl, const wchar_t* psz, const wchar_t* pszSep);


 private:
  // The array base's own initialisations copy raw item pointers, which an
  // owning array must not do: kept in their slots, closed to callers.
  using CTTableau<CTString*>::xInitialise;

  // Appends an element the array then owns (deleted when appending throws).
  void __xAjouteElement(CTString* pcl);
  void __xInsereElement(CTString* pcl, int i);
};

}  // namespace vj
