// CAppelIntegre: one call of a built-in function as its method sees it: the
// arguments (constants, values read through the parameter cells, the
// parameter elements themselves), the calling machine of the call record,
// and the result to hand back.
//
// The arguments come either as a table the caller built (each entry with
// its element), or as a binding's recipe read over the machine's parameter
// cells: an entry of the recipe that names parameter k takes cell k - 1
// (the stubs' road: no table is copied).
//
// STMethodeIntegree binds a method name of the stubs' table to its body;
// each family of built-ins lists its methods in one table, and
// CTableMethodesIntegrees finds a body by name over every family (a name
// the families do not hold yet has no body: the stub reports the function
// unavailable).
//
// A body never throws: it fails by leaving an error in the component's
// error object (the calling thread's, CKLLibrary).
#pragma once

#include <cstdint>
#include <span>

#include "include/STManipAUB.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {

class CAny;
class CComposanteVM;
class CSLevel;
class CVM;
struct STKLAppel;

class CAppelIntegre {
 public:
  CAppelIntegre(CComposanteVM& clComposante, const STArgumentStub* ptabArgument, int nNbArgument,
                CResultatStub& clResultat, STKLAppel* pstAppel)
      : m_clComposante(clComposante),
        m_ptabArgument(ptabArgument),
        m_nNbArgument(nNbArgument),
        m_clResultat(clResultat),
        m_pstAppel(pstAppel) {}
  // The recipe ptabRecette (nNbArgument entries) over the cells of
  // ppCellule. REQUIRES: every parameter that an entry other than a
  // constant or the empty text names has its cell there.
  CAppelIntegre(CComposanteVM& clComposante, const STArgumentStub* ptabRecette, int nNbArgument, void* const* ppCellule,
                CResultatStub& clResultat, STKLAppel* pstAppel)
      : m_clComposante(clComposante),
        m_ptabArgument(ptabRecette),
        m_nNbArgument(nNbArgument),
        m_clResultat(clResultat),
        m_pstAppel(pstAppel),
        m_ppCellule(ppCellule) {}

  CComposanteVM& clComposante() const { return m_clComposante; }
  STKLAppel* pstAppel() const { return m_pstAppel; }
  // The calling machine (word 1 of the call record); null without a record.
  CVM* pclVM() const;
  int nNbArgument() const { return m_nNbArgument; }

  // Argument i (0-based) as a 32-bit integer: a constant, or the value
  // that its parameter cell holds; 0 for an argument that is missing.
  i32 nEntier(int i) const {
    if (i < 0 || i >= m_nNbArgument || m_ptabArgument == nullptr) return 0;
    const STArgumentStub& st = m_ptabArgument[i];
    switch (st.e) {
      case STArgumentStub::CONSTANTE:
        return static_cast<i32>(st.nConstante);
      case STArgumentStub::VALEUR:
      case STArgumentStub::ELEMENT: {
        const void* p = __pElementDe(st);
        return p != nullptr ? *static_cast<const i32*>(p) : 0;
      }
      case STArgumentStub::VALEUR_OCTET: {
        const void* p = __pElementDe(st);
        return p != nullptr ? *static_cast<const signed char*>(p) : 0;
      }
      case STArgumentStub::TEXTE_VIDE:
        return 0;
    }
    return 0;
  }
  // The element of argument i as the machine prepared it (a parameter
  // cell, a text view, a dynamic value, a slot); null for a constant or a
  // missing argument.
  void* pElement(int i) const {
    if (i < 0 || i >= m_nNbArgument || m_ptabArgument == nullptr) return nullptr;
    const STArgumentStub& st = m_ptabArgument[i];
    return st.e == STArgumentStub::VALEUR || st.e == STArgumentStub::ELEMENT || st.e == STArgumentStub::VALEUR_OCTET
               ? __pElementDe(st)
               : nullptr;
  }
  // Argument i as a text converted for the call (its cell holds a pointer
  // to a zero-terminated wide string): null for a constant or a missing
  // argument, an empty text for the stub's empty text.
  const wchar_t* pszTexte(int i) const;
  // Argument i as a dynamic value (the element itself); null for a
  // constant or a missing argument.
  const CAny* pclAny(int i) const { return static_cast<const CAny*>(pElement(i)); }
  // Argument i as a text view of a string built-in; null for a constant or
  // a missing argument.
  const STManipAUB* pstVue(int i) const { return static_cast<const STManipAUB*>(pElement(i)); }
  // Argument i as a list of text views (its cell holds the first view's
  // address); null for a constant or a missing argument.
  STManipAUB* const* ppstListe(int i) const { return static_cast<STManipAUB* const*>(pElement(i)); }
  // The overload that the machine chose (word 4 of the call record); 0
  // without a record.
  int nSyntaxe() const { return m_pstAppel != nullptr ? m_pstAppel->nSyntaxe : 0; }
  // Argument i as a pointer-sized integer (an address, a handle): the
  // value its cell holds; 0 for a missing argument, a constant as given.
  std::intptr_t nSysteme(int i) const;
  // The pointer that the cell of argument i holds (an object the machine
  // prepared); null for a constant or a missing argument.
  void* pPointeur(int i) const {
    void* p = pElement(i);
    return p != nullptr ? *static_cast<void* const*>(p) : nullptr;
  }
  // The slot of argument i (a parameter declared as the stack slot itself).
  CSLevel* pclNiveau(int i) const { return static_cast<CSLevel*>(pElement(i)); }

  // The result handed back to the calling machine.
  void SetBooleen(u32 n) { m_clResultat.SetScalaire(n, 1); }
  void SetEntier(i32 n) { m_clResultat.SetScalaire(static_cast<u32>(n), 8); }
  void SetChaine(const CXYString<wchar_t>& str, u32 nCode = 121) { m_clResultat.SetChaine(str, nCode); }
  CResultatStub& clResultat() const { return m_clResultat; }

 private:
  // The element of an argument that reads a parameter: the table's own, or
  // the cell that the recipe names.
  void* __pElementDe(const STArgumentStub& st) const {
    return m_ppCellule == nullptr ? st.pElement : m_ppCellule[st.nParametre - 1];
  }

  CComposanteVM& m_clComposante;
  const STArgumentStub* m_ptabArgument;
  int m_nNbArgument;
  CResultatStub& m_clResultat;
  STKLAppel* m_pstAppel;
  void* const* m_ppCellule = nullptr;  // null: the table's own elements
};

struct STMethodeIntegree {
  const char* pszNom;
  void (*pfnMethode)(CAppelIntegre& clAppel);
};

class CTableMethodesIntegrees {
 public:
  // The body of a method name; null when no family holds it.
  static const STMethodeIntegree* s_pstCherche(const char* pszNom);
};

// The families' tables (one per source file of vm/builtins).
std::span<const STMethodeIntegree> MethodesModes();
std::span<const STMethodeIntegree> MethodesErreurs();
std::span<const STMethodeIntegree> MethodesLog();
std::span<const STMethodeIntegree> MethodesExtraction();
std::span<const STMethodeIntegree> MethodesRecherche();
std::span<const STMethodeIntegree> MethodesChamps();
std::span<const STMethodeIntegree> MethodesRemplace();
std::span<const STMethodeIntegree> MethodesForme();
std::span<const STMethodeIntegree> MethodesCasse();
std::span<const STMethodeIntegree> MethodesMots();
std::span<const STMethodeIntegree> MethodesConversion();
std::span<const STMethodeIntegree> MethodesNatif();
std::span<const STMethodeIntegree> MethodesChrono();
std::span<const STMethodeIntegree> MethodesAssertion();
std::span<const STMethodeIntegree> MethodesNation();
std::span<const STMethodeIntegree> MethodesRepertoire();
std::span<const STMethodeIntegree> MethodesCode();
std::span<const STMethodeIntegree> MethodesComposant();
std::span<const STMethodeIntegree> MethodesFin();
std::span<const STMethodeIntegree> MethodesConstruit();
std::span<const STMethodeIntegree> MethodesThread();
std::span<const STMethodeIntegree> MethodesSynchro();
std::span<const STMethodeIntegree> MethodesConteneur();
std::span<const STMethodeIntegree> MethodesReflexion();
std::span<const STMethodeIntegree> MethodesEnumeration();
std::span<const STMethodeIntegree> MethodesSerialise();

}  // namespace vj
