// CTStringArray: an array that owns CTString objects; it splits a text into
// them, joins them back, searches and sorts them.
//
// The items are CTString pointers (CTTableau<CTString*>). The array creates
// its elements with new and deletes them when an element is removed
// (Supprime, SupprimeDernier), when it is emptied (SupprimeTout, Decoupe)
// and when it is destroyed.
//
// The adders have two forms. The plain ones (Ajoute, Insere, Initialise,
// vAjoute, AjouteRecupere, AjoutePrintf, AjouteFormatMessageWin) never
// throw: when an element (its object or its text) or the room for it cannot
// be had, they add nothing and answer false (-1, null). The x forms throw
// std::bad_alloc there instead. Adders of several elements add all or
// nothing.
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
  virtual bool Ajoute(const CTString* pcl);
  virtual bool Ajoute(const wchar_t* psz);
  // A copy of every string of another array (this one included).
  virtual bool Ajoute(const CTTableau<CTString*>& tab);
  // REQUIRES: 0 <= i <= count.
  virtual bool Insere(const CTString* pcl, int i);
  virtual bool Insere(const wchar_t* psz, int i);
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
  // Appends n elements, each a copy of the text (nothing for n <= 0).
  virtual bool Initialise(const wchar_t* psz, int n);
  // A new element holding the first n characters of the text.
  virtual bool vAjoute(const wchar_t* psz, long n);
  // Supprime of the last element (nothing on an empty array).
  virtual void SupprimeDernier();

  // A new element that takes over the string's buffer; *pcl becomes empty.
  // The element's text, or null (and *pcl untouched) when it cannot be made.
  const wchar_t* AjouteRecupere(CTString* pcl);
  // A new element formatted with CTString::FormatV; the formatter's result,
  // -1 when the element cannot be made.
  int AjoutePrintf(const wchar_t* pszFormat, ...);
  // A new element holding the pattern formatted with the printf-style
  // message formatter (FormatMessageW), left empty when the result is empty;
  // returns the result's length, -1 when the element cannot be made.
  int AjouteFormatMessageWin(const wchar_t* pszFormat, ...);

  // The throwing forms.
  void xAjoute(const CTString* pcl);
  void xAjoute(const wchar_t* psz);
  void xAjoute(const CTTableau<CTString*>& tab);
  void xInsere(const CTString* pcl, int i);
  void xInsere(const wchar_t* psz, int i);
  void xInitialise(const wchar_t* psz, int n);
  void vxAjoute(const wchar_t* psz, long n);
  void xAjouteRecupere(CTString* pcl);
  int xAjoutePrintf(const wchar_t* pszFormat, ...);
  int xAjouteFormatMessageWin(const wchar_t* pszFormat, ...);

  // Cuts the text at the separator, sorts the pieces as TrieCroisssantI does
  // and joins them back into *pcl with the same separator; bFusion's result.
  static bool g_bTrieCroissantI(CTString* pcl, const wchar_t* psz, const wchar_t* pszSep);


 private:
  // The array base's own initialisations copy raw item pointers, which an
  // owning array must not do: kept in their slots, closed to callers.
  using CTTableau<CTString*>::Initialise;
  using CTTableau<CTString*>::xInitialise;

  // A new element holding n characters of the text (n < 0: all of it), or
  // null.
  static CTString* __pNouvelle(const wchar_t* psz, long n);
  // Appends / inserts an element the array then owns; false (the element
  // deleted) when there is no room for it, or when pcl is null.
  bool __bAjouteElement(CTString* pcl);
  bool __bInsereElement(CTString* pcl, int i);
  // Several elements at once: on failure those added since nAvant go.
  void __RetireDepuis(int nAvant);
  // The adders through a formatter; *pbAjoute tells whether the element was
  // added.
  int __nAjoutePrintfV(bool* pbAjoute, const wchar_t* pszFormat, va_list args);
  int __nAjouteFormatMessageV(bool* pbAjoute, const wchar_t* pszFormat, va_list args);
};

}  // namespace vj
