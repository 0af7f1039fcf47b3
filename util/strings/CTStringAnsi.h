// CTStringAnsi: the 8-bit twin of CTString (CTString.h), with conversions
// from and to wide text in a code page.
//
// Same design and rules as CTString: a pointer to a zero-terminated char
// buffer from the C allocator, or none (the empty string), and what the
// appends know of it (so appends in a row take linear time; any other change
// forgets it and the length is measured again); assignments reallocate to
// the exact size, appends leave room; pszGet never returns null; a text
// argument may be the string's own characters. Differences: the case-insensitive comparisons ignore case only,
// with the C library's strcasecmp (no accents, no locale); Minuscule and
// Majuscule map byte by byte with tolower and toupper; the formatter is the
// C library's (C conventions).
//
// Allocation failures throw std::bad_alloc and leave the string as it was.
// One thread at a time per string.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "util/strings/PlainStringFin.h"

namespace vj {

class CTStringAnsi {
 public:
  CTStringAnsi() noexcept = default;
  CTStringAnsi(const char* psz);      // implicit, as a C string converts everywhere
  CTStringAnsi(const CTStringAnsi& cl);
  CTStringAnsi(CTStringAnsi&& cl) noexcept : m_psz(cl.m_psz), m_fin(cl.m_fin) {
    cl.m_psz = nullptr;
    cl.m_fin.Oublie();
  }
  // Wide text converted to Windows-1252.
  explicit CTStringAnsi(const wchar_t* psz);
  ~CTStringAnsi();

  CTStringAnsi& operator=(const char* psz) { Set(psz); return *this; }
  CTStringAnsi& operator=(char* psz) { Set(psz); return *this; }
  CTStringAnsi& operator=(const CTStringAnsi& cl);
  CTStringAnsi& operator=(CTStringAnsi&& cl) noexcept;
  CTStringAnsi& operator=(char c) { Set(c); return *this; }

  // ---- Assignment (absent or empty text: none).
  void Set(const char* psz);
  // The first n bytes (stopping at the text's terminator).
  void Set(const char* psz, int n);
  void Set(char c);
  // n wide characters (-1: up to the terminator) converted to a code page
  // (-1: the current one); what the code page lacks becomes "?".
  void _Set(const wchar_t* psz, int n, unsigned int nCodePage);
  void SetBuffer(char* p) noexcept;   // takes ownership of a malloc buffer
  void Vide() noexcept;
  // n + 1 bytes for the caller to fill; index n holds a terminator (and
  // index 0 when there was no buffer).
  void _SetBufferSize(int n);

  // ---- Appending and inserting.
  // (Inline while the appends know there is room.)
  void Add(const char* psz) {
    if (psz == nullptr) return;
    const std::size_t n = std::strlen(psz);
    if (!plainstring::bAjouteSurPlace(m_psz, m_fin, psz, n)) __Ajoute(psz, n);
  }
  void Add(const char* psz, int n);   // n bytes, stopping at the terminator
  // Inline while the appends know there is room.
  void Add(char c) {
    if (!plainstring::bAjouteCarSurPlace(m_psz, m_fin, c)) __AjouteCar(c);
  }
  // Wide text converted to a code page.
  void Add(const wchar_t* psz, unsigned int nCodePage);
  void Insert(char c);
  // n bytes (-1: all) at a position; at or past the end appends.
  void Insert(const char* psz, int n, int nPos);
  CTStringAnsi operator+(const char* psz) const;

  // ---- Formatting (the C library's conventions); the formatter's result.
  int printf(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  int FormatV(const char* pszFormat, va_list args);

  // ---- Queries (positions from 0, -1 not found).
  const char* pszGet() const noexcept { return m_psz != nullptr ? m_psz : ms_szVide; }
  // REQUIRES a buffer to write through (see CTString::pszGet).
  char* pszGet() noexcept {
    m_fin.Oublie();
    return m_psz != nullptr ? m_psz : const_cast<char*>(ms_szVide);
  }
  bool bEstVide() const noexcept { return m_psz == nullptr || m_psz[0] == 0; }
  int nTaille() const noexcept;
  char cGetChar(int i) const noexcept { return m_psz != nullptr ? m_psz[i] : 0; }
  void SetChar(int i, char c) noexcept {
    m_fin.Oublie();
    if (m_psz != nullptr) m_psz[i] = c;
  }
  int nPos(char c, int nDebut = 0) const noexcept;
  int nPos(const char* psz, int nDebut = 0) const noexcept;
  int nRPos(char c) const noexcept;
  int nRPos(const char* psz) const noexcept;
  int nPosParmi(const char* pszEnsemble) const noexcept;
  int nUpPos(const char* psz, int nDebut = 0) const noexcept;
  int nNbOcc(const char* psz) const noexcept;

  // ---- Comparisons (an absent text counts as empty).
  bool bEstEgal(const char* psz) const noexcept;
  bool bEstEgalI(const char* psz) const noexcept;
  bool bCommencePar(const char* psz) const noexcept;
  bool bCommenceParI(const char* psz) const noexcept;
  bool bTerminePar(const char* psz) const noexcept;
  bool bTermineParI(const char* psz) const noexcept;
  bool bTerminePar(char c) const noexcept;

  // ---- Parts as new strings (a negative count gives an empty string).
  CTStringAnsi clGauche(int n) const;
  CTStringAnsi clDroite(int n) const;
  CTStringAnsi clMilieu(int nDebut, int n) const;
  CTStringAnsi clMilieu(int nDebut) const;
  CTStringAnsi clContientUniquement(const char* pszEnsemble) const;

  // ---- Changes in place.
  void Remplace(char cAncien, char cNouveau, int nDebut = 0) noexcept;
  void Remplace(int nDebut, int n, const char* psz);
  // Every occurrence of the pattern, exactly, from the start.
  void Remplace(const char* pszMotif, const char* pszPar);
  void Tronque(int n) noexcept;
  void Coupe(int nDebut, int n) noexcept;
  void SansEspace() noexcept;
  void RTrim(char c);
  void LTrim(char c);
  void Trim();   // white space at the end, then at the start
  void Complete(int n, char cRemplissage);
  void Minuscule() noexcept;
  void Majuscule() noexcept;
  void MapStringEx(unsigned int nMode);

  // ---- Fields at a separator text (see CTString).
  bool bExtraitChainePos(int n, const char* pszSep, const char** ppszDebut, int* pnTaille) const noexcept;
  bool bExtraitChaine(int n, const char* pszSep, CTStringAnsi* pcl) const;

 private:
  static const char ms_szVide[1];

  bool __bInterne(const char* p) const noexcept;
  void __Realloue(unsigned long n);
  void __Adopte(char* p) noexcept;
  void __AjouteCar(char c);  // Add(char) past its inline case
  void __Ajoute(const char* psz, std::size_t n);  // Add(psz) past its inline case
  // The buffer, for a change that is no append (see CTString::__Tampon).
  char*& __Tampon() noexcept {
    m_fin.Oublie();
    return m_psz;
  }

  char* m_psz = nullptr;
  plainstring::CFinConnue m_fin;  // length and room, between appends
};

}  // namespace vj
