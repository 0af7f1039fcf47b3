// CSubString: the language's access to a part of a string or byte block by
// position: AT (one unit at p), FROM (p to the end), TO (the start up to p),
// ON (n units from p) and FROMTO (p1 up to p2). Positions are 1-based and
// count characters (strings) or bytes (byte blocks).
//
// Extraction writes the part into a slot (the sequence's type, owner 1; an
// empty part is an empty sequence) and cannot fail: bad positions give an
// empty part. When bit 0 of the main machine's execution mode is set, FROM,
// ON and FROMTO extractions take a start below 1 as 1 (ON losing the units
// before position 1); AT, TO and assignments never adjust.
//
// Assignment rebuilds the target with the value put in place of the part:
// head + value + tail, never padded; it fails only when the value does not
// convert to the target's kind, the target then left as it was.
//
// A form outside the five (damaged code) designates no part: extraction
// from a slot leaves the slot as it was, and assignment fails with the
// error of code newer than the machine, the target untouched.
//
// A CSubString object is also the view of such a part of a value object's
// value (a variable's): reading it gives the part, assigning it writes the
// part back into the object. The view holds one reference on the object.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "util/platform/VJTypes.h"
#include "vm/objects/CObjetBase.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CAny;
class CSLevel;
class CVM;
class CXError;

class CSubString final : public CObjetAddRefRelease {
 public:
  enum eGENRE : int { AT = 1, FROM = 2, TO = 3, ON = 4, FROMTO = 5 };

  // The view of part nGenre (p1, p2; -1 when absent) of the object's value.
  // REQUIRES: pclObjet not null; the view takes one reference of its own.
  CSubString(CGeneriqueObjet* pclObjet, int nGenre, int p1, int p2);

  // Another view of the same part of the same object (one reference more
  // on the object).
  CSubString(const CSubString& cl);
  CSubString& operator=(const CSubString&) = delete;

  // ---- Pool 11.
  static constexpr int kPOOL = recyclage::POOL_SUB_STRING;
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CSubString>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CSubString>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CSubString>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CSubString>::Libere(p, n); }

  int eGetType() override { return TYPE_SOUS_CHAINE; }
  // 28, 19 or 16 for a buffer or string target; any other: the string of
  // the code's mode (19 in ANSI, else 16).
  unsigned short vwGetFullType(CVM* pclVM) override;
  int vnGetID() override;
  int veGetPropType() override { return 2; }
  // The part of the object's value (a value that is no string is read as
  // one; user error 1048 when it does not convert).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // Writes the slot's value into the part, then the whole back into the
  // object; only strings and buffers are changed through a view (user
  // error 1048 otherwise).
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // A part of a string has no members: user error 1072 with the name.
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;

  // S is CXYString<char> (type 19), CXYString<wchar_t> (16) or CKLBIN (28).
  template <typename S>
  static void s_ExtraitSousChaine(CSLevel* pclResultat, const S& clSource, int nGenre, int p1, int p2);
  template <typename S>
  static bool s_bAffecteSousChaine(S& clCible, CSLevel* pclValeur, int nGenre, int p1, int p2, CVM* pclVM,
                                   CXError* pclErreur);
  // The forms by name.
  template <typename S>
  static void s_ExtraitSousChaine_AT(CSLevel* r, const S& s, int p) { s_ExtraitSousChaine(r, s, AT, p, -1); }
  template <typename S>
  static void s_ExtraitSousChaine_FROM(CSLevel* r, const S& s, int p) { s_ExtraitSousChaine(r, s, FROM, p, -1); }
  template <typename S>
  static void s_ExtraitSousChaine_TO(CSLevel* r, const S& s, int p) { s_ExtraitSousChaine(r, s, TO, p, -1); }
  template <typename S>
  static void s_ExtraitSousChaine_ON(CSLevel* r, const S& s, int p, int n) { s_ExtraitSousChaine(r, s, ON, p, n); }
  template <typename S>
  static void s_ExtraitSousChaine_FROMTO(CSLevel* r, const S& s, int p1, int p2) {
    s_ExtraitSousChaine(r, s, FROMTO, p1, p2);
  }
  template <typename S>
  static bool s_bAffecteSousChaine_AT(S& s, CSLevel* v, int p, CVM* vm, CXError* e) {
    return s_bAffecteSousChaine(s, v, AT, p, -1, vm, e);
  }
  template <typename S>
  static bool s_bAffecteSousChaine_FROM(S& s, CSLevel* v, int p, CVM* vm, CXError* e) {
    return s_bAffecteSousChaine(s, v, FROM, p, -1, vm, e);
  }
  template <typename S>
  static bool s_bAffecteSousChaine_TO(S& s, CSLevel* v, int p, CVM* vm, CXError* e) {
    return s_bAffecteSousChaine(s, v, TO, p, -1, vm, e);
  }
  template <typename S>
  static bool s_bAffecteSousChaine_ON(S& s, CSLevel* v, int p, int n, CVM* vm, CXError* e) {
    return s_bAffecteSousChaine(s, v, ON, p, n, vm, e);
  }
  template <typename S>
  static bool s_bAffecteSousChaine_FROMTO(S& s, CSLevel* v, int p1, int p2, CVM* vm, CXError* e) {
    return s_bAffecteSousChaine(s, v, FROMTO, p1, p2, vm, e);
  }

  // The part of the slot's value replaces the slot: a string or byte block
  // directly, any other value once converted to a string (wide, or 8-bit
  // under an ANSI setting). False with user error 1048 (the type's name)
  // when it does not convert; the slot is then left as it was.
  static bool s_bExtraitSousChaine(CSLevel* pclNiveau, int nGenre, int p1, int p2, CVM* pclVM, CXError* pclErreur);
  // The slot (a string or byte block, or a value converted to a string as
  // above) gets the value put in place of its part.
  static bool s_bAffecteSousChaineNiveau(CSLevel* pclCible, CSLevel* pclValeur, int nGenre, int p1, int p2,
                                         CVM* pclVM, CXError* pclErreur);

 private:
  ~CSubString() override;
  // The whole dynamic value (its string or buffer of kind S when its type
  // word is exactly S's, else empty) gets the slot's value in place of the
  // view's part; on success it holds kind S, flags 0x100 and 0x400
  // cleared. False with the conversion's error, the value unchanged.
  template <typename S>
  bool __bAffecte(CAny& clTout, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);

  CGeneriqueObjet* m_pclObjet;
  int m_nGenre;
  int m_p1;
  int m_p2;
};

}  // namespace vj
