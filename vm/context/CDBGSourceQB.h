// What the debugger shows of the database: the data sources that a
// database context's engine context knows (CDBGSourceQB), the item values
// of a source (CDBGRubriqueQB), and the building of the item list that the
// debugger displays from the engine's list.
//
// The engine's item list: lines separated by "\r\n", fields by "\t"; field
// 0 the item's name, field 4 its dimension as a decimal number (missing,
// unreadable or above 65535: 1). The displayed list has one line per item,
// and for an array item of dimension d >= 2 one line per element,
// "NAME[1]" then "\r\nNAME[k]" for k = 2 .. d; the count is the sum of the
// dimensions.
//
// A source is reference counted (1 at creation, not atomic: the debugger's
// thread alone holds it).
#pragma once

#include <memory>
#include <vector>

#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

class CContexteQB;
class CExecContexteQB;
class CDumpBuffer;
class IQBContextExtended;

class CDBGRubriqueQB {
 public:
  // Copies the value (unless it is this item's own) and, when it converts
  // to a Unicode string, keeps that string as the value text.
  void SetValeur(const CAny* pclValeur);
  // In a debug dump: the item looked up as an object through the context;
  // not found writes nothing (0), an engine error nothing (1); found, a
  // section holding a section with the name, u32 0, u32 0, the value text
  // and the value, then the item's standard properties; their visitor's
  // result.
  int eSauveDumpDebogage(CDumpBuffer& clDump, const wchar_t* pszFichier, CContexteQB* pclContexte);

  CTString m_strNom;     // the item's name, "NAME[k]" for element k
  CTString m_strValeur;  // the value as text, when it converts
  CAny m_clValeur;
};

class CDBGSourceQB {
 public:
  // Source kinds from the engine's object types.
  static constexpr int kTYPE_QB_FICHIER = 8;
  static constexpr int kTYPE_QB_REQUETE = 9;
  static u32 s_eTypeSourceFromTypeQB(int nTypeQB) { return nTypeQB == 9 ? 2 : nTypeQB == 8 ? 1 : 0; }

  CDBGSourceQB(const wchar_t* pszNom, u32 eType) : m_eType(eType) { m_strNom.Set(pszNom); }
  CDBGSourceQB(const CDBGSourceQB&) = delete;
  CDBGSourceQB& operator=(const CDBGSourceQB&) = delete;
  virtual ~CDBGSourceQB() = default;

  void AddRef() { ++m_nRef; }
  void Release() {
    if (--m_nRef == 0) delete this;
  }
  // The context's item list of this source (vRemplitRubrique).
  void RecupereRubrique(CContexteQB* pclContexte, bool bValeurs);
  // In a debug dump: a section holding a section (name, u32 kind, u32 0),
  // the source's standard properties, then, when they were written, u32
  // the number of item values and each item's record; the first failure
  // ends the section and is returned.
  int eSauveDumpDebogage(CDumpBuffer& clDump, CContexteQB* pclContexte);

  int m_nNbRubrique = -1;  // item values; -1 until the items are read
  CTString m_strListe;     // the item names as displayed
  std::vector<std::unique_ptr<CDBGRubriqueQB>> m_tabRubrique;
  CTString m_strNom;
  u32 m_eType;

 private:
  int m_nRef = 1;
};

template <>
int CTSauveDumpObjetAutonome<CExecContexteQB>::s_eSauveObjet(CExecContexteQB* pclObjet, CDumpBuffer& clBuffer);

// The deferred saver of a database context in a debug dump (kind 6).
class CSauveDumpExecContexteQB final : public CTSauveDumpObjetAutonome<CExecContexteQB> {
 public:
  static constexpr int kGENRE = 6;
  CSauveDumpExecContexteQB(CExecContexteQB* pclContexte, const CDumpContexte& clContexte);
};

// Builds the displayed list and the count from the engine's list. With an
// engine context, a file and an item array, each item's values are read
// too (an item the engine does not give, or whose property 12 cannot be
// read, gives no value; a value that cannot be read is not appended).
// Returns the count.
int nConstruitListeRubriqueDebogueur(const wchar_t* pszListeMoteur, CTString& strListe, IQBContextExtended* piContexte,
                                     const wchar_t* pszFichier, std::vector<std::unique_ptr<CDBGRubriqueQB>>* ptabRubrique);

}  // namespace vj
