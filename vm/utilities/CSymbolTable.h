// CSymbolTable: a chained hash table of named symbols, looked up by the
// standard form of their name, so that names differing only by case or
// accents meet in one symbol. Several symbols may bear one name (homonyms);
// their element and information tell them apart.
//
// A handle (CSymbol**) is the address of the link that points to a symbol:
// the bucket entry for the head of a chain, else the next field of the
// symbol before it. A lookup that finds nothing leaves in its handle the
// empty link at the chain's end, where pclNewSymbol can append.
//
// Hash of a standard form: h = (h * 65599 + c) mod 65536 over its
// characters; the bucket is h modulo the bucket count, fixed at
// construction (the table never resizes).
//
// Only the allocation of a symbol object can throw (std::bad_alloc); a name
// block that cannot be had makes creation answer null. A table belongs to
// one owner (no locking).
#pragma once

#include "include/CNomStandard.h"
#include "util/platform/VJTypes.h"
#include "vm/utilities/CSTRStandard.h"

namespace vj {

class CSymbol {
 public:
  CSymbol* pclGetSuivant() const { return m_pclSuivant; }
  const CSTRStandard& clGetNom() const { return m_clNom; }
  void* pGetElement() const { return m_pElement; }
  void SetElement(void* pElement) { m_pElement = pElement; }
  i32 nGetInfo() const { return m_nInfo; }
  void SetInfo(i32 nInfo) { m_nInfo = nInfo; }

 private:
  friend class CSymbolTable;
  CSymbol* m_pclSuivant = nullptr;  // next of the same chain
  CSTRStandard m_clNom;
  void* m_pElement = nullptr;       // what the symbol names
  i32 m_nInfo = 0;
};

class CSymbolTable {
 public:
  // A bucket count below 1 counts as 1.
  explicit CSymbolTable(int nNbBuckets);
  CSymbolTable(const CSymbolTable&) = delete;
  CSymbolTable& operator=(const CSymbolTable&) = delete;
  virtual ~CSymbolTable();

  int nGetNbSymboles() const { return m_nNbSymboles; }
  int nGetNbBuckets() const { return m_nNbBuckets; }
  void XVALID() const {}

  // ---- Lookups (null, or a null handle, when nothing matches).
  // The first symbol of the name; null for an empty name.
  CSymbol* pclGetFirstSymbol(const CNomStandard& nom, CSymbol*** pphSymbole = nullptr);
  // The next homonym after the symbol *pphSymbole points to (without a
  // handle: after the last symbol found).
  CSymbol* pclGetNextSymbol(CSymbol*** pphSymbole = nullptr);
  CSymbol* pclGetSymbolElement(const CNomStandard& nom, void* pElement, CSymbol*** pphSymbole = nullptr);
  CSymbol* pclGetSymbolElement_Utilisateur(const wchar_t* pszNom, void* pElement, CSymbol*** pphSymbole = nullptr);
  CSymbol** hGetSymbol(const CNomStandard& nom, void* pElement);
  CSymbol** hGetSymbolInfo(const CNomStandard& nom, void* pElement, i32 nInfo);
  // The handle of that very symbol object, null when it is not in the table.
  CSymbol** hGetSymbol(const CSymbol* pclSymbole);

  // ---- Changes.
  // A new symbol (element null, information 0) linked at hLien, or at the
  // head of its name's chain without a handle. Null when the name could not
  // be copied.
  CSymbol* pclNewSymbol(const CNomStandard& nom, CSymbol** hLien = nullptr);
  // Gives the symbol of pszAncien with that element the name pszNouveau and
  // moves it to the head of its new chain; nothing when none matches.
  void RenommeElement(const wchar_t* pszAncien, const wchar_t* pszNouveau, void* pElement);
  // Changes the case of the written form only; a text of another length is
  // ignored.
  void ChangeCasse(CSymbol* pclSymbole, const wchar_t* pszTexte);
  void DeleteSymbol(CSymbol** hSymbole);
  // Removes the first symbol of the name; its homonyms stay.
  void SupprimeSymbole(const CNomStandard& nom);
  void SupprimeTout();

  // ---- Walk over all symbols, bucket order then chain order. Deleting the
  // symbol last given keeps the walk going with the one after it.
  CSymbol* pclGetFirstSymbolIter();
  CSymbol* pclGetNextSymbolIter();

 protected:
  virtual CSymbol* __vpclAlloueSymbole(const CNomStandard& nom);
  // The bucket entry of the name's chain; null when the name has no
  // standard form (memory ran out).
  CSymbol** __hGetSymbole(const CNomStandard& nom);
  // REQUIRES: *hSymbole is a symbol of this table.
  void __SupprimeSymbole(CSymbol** hSymbole);
  // Frees every symbol, leaving the buckets and the count: for destruction.
  void __Purge();

 private:
  static u32 __dwHash(const wchar_t* pszStandard);

  i32 m_nNbBuckets;
  i32 m_nNbSymboles = 0;
  CSymbol* m_pclRecherche = nullptr;  // last found by a lookup
  CSymbol* m_pclIter = nullptr;       // last given by the walk
  i32 m_nIterBucket = 0;
  bool m_bIterReprise = false;        // the walk resumes at the head of m_nIterBucket
  CSymbol** m_ppBuckets;
};

}  // namespace vj
