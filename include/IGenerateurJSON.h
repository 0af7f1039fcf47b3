// IGenerateurJSON: a JSON text being written, from a JSON content object
// (include/IContenuJSON.h). Reference counted.
//
// Calls follow the document: inside an object each value is preceded by
// vEcritNomMembre; tokens given by vnDebutObjet / vnDebutTableau close
// that same level (a closing with another token, a value without a name
// inside an object, or a second root value marks the document failed: every
// later call is ignored and sGetDocument gives the empty text). Scalars are
// written by their kind: numbers as JSON numbers, booleans as true/false,
// texts as strings (UTF-8), an empty value or a null pointer as null,
// dates, times and date-times as their XML Schema text
// ("2024-03-05", "13:04:05.120", "2024-03-05T13:04:05.120"), currencies and
// decimals as numbers, durations as their milliseconds; a kind without a
// JSON form (a buffer, an object) makes vbEcritValeur answer false.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CAny;

class IGenerateurJSON {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIGenerateurJSON() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                       // 1
  virtual void vRelease() = 0;                                      // 2
  virtual bool vbEcritValeur(const CAny* pclValeur) = 0;            // 3
  virtual int vnDebutObjet() = 0;                                   // 4
  virtual void vEcritNomMembre(const CXYString<wchar_t>& sNom) = 0;  // 5
  virtual void vEcritNomMembre(const wchar_t* pszNom) = 0;           // 6
  virtual void vFinObjet(int nJeton) = 0;                            // 7
  virtual int vnDebutTableau() = 0;                                  // 8
  // 9: before each array element (the writer places the separators).
  virtual void vElementSuivant() = 0;
  virtual void vFinTableau(int nJeton) = 0;  // 10
  // 11: the whole document; empty while it is incomplete or failed.
  virtual CXYString<char> sGetDocument() = 0;
  virtual void vReserve12() {}
  virtual void vReserve13() {}
  virtual void vEcritEntier(int n) = 0;  // 14

 protected:
  ~IGenerateurJSON() = default;
};

}  // namespace vj
