// Parameters passed by name.
//
// CParamNomPile: the pack a call f(1, b = 5) travels in: the parameters
// given by position (their slots moved in from the stack), then the named
// ones (the name as written, its standard form, the value's slot). It sits
// on the stack as one slot: type 144, extra 0, owner set, first word the
// pack. Once the call knows its treatment, the walk lays the parameters out
// in the treatment's declared order: on the stack (CConstruitPile, the
// parameters left out as empty slots) or as pointers to the slots
// (CConstruitParametre, the parameters left out pointing at
// CSLevel::NiveauEMPTY).
//
// CParamNomDynamique: a collection of named parameters a frame builds at
// run time (numbered; CCodeExec keeps them), of the same entries.
//
// Names are not owned: they are the code's text constants, which live as
// long as the treatment that pushes them.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CCodeExec;
class CCodeTraitement;
class CVM;
class CXError;

// A parameter given by name.
struct STParamNom {
  const wchar_t* pszNom = nullptr;          // as written
  const wchar_t* pszNomStandard = nullptr;  // upper case without accents
  CSLevel clNiveau;                         // the value
};

class CParamNomDynamique {
 public:
  CParamNomDynamique() = default;
  CParamNomDynamique(const CParamNomDynamique&) = delete;
  CParamNomDynamique& operator=(const CParamNomDynamique&) = delete;
  // Purges the values still held.
  ~CParamNomDynamique();

  // The parameter of that (standard) name takes the slot's value: the slot
  // is moved in (it is left empty); a name given again replaces the value.
  void AffecteParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau, CVM* pclVM);
  // The same with a copy of the slot (the slot keeps its value).
  void CopieParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau, CVM* pclVM);
  // The slot (holding nothing) takes a copy of the value of that name;
  // without one, user error 1202 with the name as written in the
  // machine's own error object (when there is a machine), false.
  bool bEmpileParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau, CVM* pclVM);
  // The entry of that standard name, null when none.
  STParamNom* pstCherche(const wchar_t* pszNomStandard);

  int nGetNbElement() const { return static_cast<int>(m_tabParam.size()); }
  STParamNom& operator[](int i) { return *m_tabParam[static_cast<std::size_t>(i)]; }
  // Moves the entries out (the collection is left with none).
  std::vector<STParamNom*> tabPrend() { return std::move(m_tabParam); }

 private:
  STParamNom& __stAjoute(const wchar_t* pszNom, const wchar_t* pszNomStandard, CVM* pclVM);
  std::vector<STParamNom*> m_tabParam;
};

class CParamNomPile {
 public:
  static constexpr u16 kTYPE_NIVEAU = 144;  // the pack's slot

  // Takes the n slots' contents (raw; the slots are left empty) and makes
  // m empty named entries.
  CParamNomPile(CSLevel* tabNiveau, int n, int m);
  // The same with the collection's entries, moved out of it.
  CParamNomPile(CSLevel* tabNiveau, int n, CParamNomDynamique* pclCollection);
  CParamNomPile(const CParamNomPile&) = delete;
  CParamNomPile& operator=(const CParamNomPile&) = delete;

  void AddRef();
  // The last release destroys the pack (the values it still holds purged).
  void Release(CVM* pclVM);

  int nGetNbPositionnel() const { return m_nNbPositionnel; }
  int nGetNbNomme() const { return static_cast<int>(m_tabNomme.size()); }
  CSLevel& clGetPositionnel(int i) { return m_tabPositionnel[static_cast<std::size_t>(i)]; }
  STParamNom& stGetNomme(int j) { return *m_tabNomme[static_cast<std::size_t>(j)]; }

  // What the walk asks of a layout.
  class CVisiteurParam {
   public:
    virtual ~CVisiteurParam() = default;
    // Places the positional parameters.
    virtual void vTraiteParametreOrdre() = 0;
    // Places named entry j as declared parameter i, p being the next free
    // position; false when parameter i is given already.
    virtual bool vbSetParametreNom(int p, int i, int j) = 0;
    // Completes up to the declared count; the number laid out.
    virtual int vnCompleteParametre(int p, int nNbDeclare) = 0;
  };
  // The layout on the stack from a first slot (which the caller made room for).
  class CConstruitPile;
  // The layout as pointers to the slots, in declared order.
  class CConstruitParametre;

  // Lays the parameters out on the stack from pclPremier: the count, or -1
  // with the error filled (when given).
  int nConstruitPile(CSLevel* pclPremier, CCodeTraitement* pclTraitement, CXError* pclErreur);
  // Fills tabParametre with pointers in declared order: the count, or -1.
  // REQUIRES: room for max(positional + named, declared) pointers.
  int nConstruitParametre(CSLevel** tabParametre, CCodeTraitement* pclTraitement, CXError* pclErreur);
  // The walk: 1202 for a name the treatment lacks, 1203 for a parameter
  // given twice (both -1).
  int __nParcourtParametre(CVisiteurParam& clVisiteur, CCodeTraitement* pclTraitement, CXError* pclErreur);

 protected:
  virtual ~CParamNomPile();

 private:
  i32 m_nRef = 1;
  int m_nNbPositionnel = 0;
  std::unique_ptr<CSLevel[]> m_tabPositionnel;
  std::vector<STParamNom*> m_tabNomme;
  CVM* m_pclVMPurge = nullptr;  // the machine the last release purges with
};

// The value object that a reference slot holds for a parameter of a
// frame's named-parameter collection (kind 38): pushing it pushes a copy of
// the parameter's value (user error 1202 in the machine's own error object
// while the name has none), assigning it moves
// the slot's value into the parameter (the slot is left empty). It keeps the frame alive (one
// reference) and finds the collection again at every use, so that a
// collection taken out for a call is never reached through it.
class CObjetParamNom final : public CObjetAddRefRelease {
 public:
  // Its type word: a parameter reached through another slot.
  static constexpr unsigned short kTYPE_PARAMETRE_NOMME = 74;
  CObjetParamNom(CCodeExec* pclFrame, int nCollection, const wchar_t* pszNom, const wchar_t* pszNomStandard);
  int eGetType() override { return TYPE_PARAM_NOM; }
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  const wchar_t* vpszGetName() override { return m_pszNom != nullptr ? m_pszNom : L""; }
  // A new object on the same collection of the same frame, under the same
  // names (the lookup by the standard name stays).
  CGeneriqueObjet* vpiCopie() override;

 private:
  ~CObjetParamNom() override;

  CCodeExec* m_pclFrame;
  int m_nCollection;
  const wchar_t* m_pszNom;
  const wchar_t* m_pszNomStandard;
};

}  // namespace vj
