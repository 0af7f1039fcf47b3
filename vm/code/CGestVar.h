// CGestVar: a variable manager: the variables of a running treatment (a
// frame is one), of a collection of procedures, or the global variables of
// a machine. Its table holds one value object standing for each variable:
// its own variables (declared from a treatment's descriptions, each over
// memory the manager owns, or given to it with AjouteVariable) hold a
// reference; a caller's variable received by reference is held without one.
//
// Declaration: bStartDeclare lays out the table and the packed value zone,
// then bDeclareVarNouveau declares each variable from its description and,
// for a passed parameter, the caller's stack slot.
// States: 0 built, 2 declaring, 3 a dynamic block is being declared, 4
// declared, 1 ended.
//
// Names: each declared variable keeps its name and the standard form it is
// looked up by. Blocks of variables declared at run time (CGestDynVar: the
// globals of dynamically loaded code) are appended to the manager and
// searched before its fixed variables, the newest first.
//
// One thread at a time; a manager shared by several machines (a language
// thread uses its creator's) is ended by the last of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CGeneriqueObjet;
class CNomStandard;
class CSLevel;
class CTypeCommun;
class CVM;
class CXError;
struct CDescVariable;

// A block of variables declared at run time: n variables over its own value
// zone, each with its standard name.
class CGestDynVar {
 public:
  CGestDynVar() = default;
  CGestDynVar(const CGestDynVar&) = delete;
  CGestDynVar& operator=(const CGestDynVar&) = delete;
  ~CGestDynVar();
  // Room for nNb variables and a zeroed zone of nTailleZone bytes.
  void DebutDeclaration(int nNb, u32 nTailleZone);
  // The next variable from its description: its value in the zone, its
  // memory initialised. False (the error filled) when the zone or the room
  // is exhausted or the memory cannot be initialised.
  bool bDeclareVariable(const CDescVariable* pclDesc, CVM* pclVM, CXError* pclErreur);
  // The variable of that standard name (one reference more), or null.
  CGeneriqueObjet* piGetVarNom(const CNomStandard& clNom) const;
  int nGetNbVariable() const { return static_cast<int>(m_tabVariable.size()); }
  // Ends the values and releases the variables.
  void Termine(CVM* pclVM);

 private:
  int m_nCapacite = 0;
  std::vector<u8> m_tabZone;
  u32 m_nCurseur = 0;
  std::vector<CGeneriqueObjet*> m_tabVariable;  // one reference each
  std::vector<std::wstring> m_tabCle;           // standard names
};

class CGestVar {
 public:
  enum EEtat : int {
    ETAT_CONSTRUIT = 0,
    ETAT_TERMINE = 1,
    ETAT_DECLARATION = 2,
    ETAT_DECLARATION_DYNAMIQUE = 3,
    ETAT_DECLARE = 4
  };

  CGestVar() = default;
  CGestVar(const CGestVar&) = delete;
  CGestVar& operator=(const CGestVar&) = delete;
  virtual ~CGestVar();

  int nGetNbVariable() const { return static_cast<int>(m_tabVariable.size()); }
  CGeneriqueObjet* pclGetVariable(int i) const { return m_tabVariable[static_cast<std::size_t>(i)]; }
  // Adds a variable, taking a reference on it.
  void AjouteVariable(CGeneriqueObjet* pclVariable);

  // Prepares the name table of a manager of global variables.
  void InitHashTable() { m_bHashTable = true; }
  bool bHashTable() const { return m_bHashTable; }

  // ---- Declaration.
  // Room for nNbVariable variables and a zeroed zone of nTailleZone bytes
  // whose first nDebutZone hold the packed variables. True.
  bool bStartDeclare(int nNbVariable, int nNbSection, u32 nTailleZone, u32 nDebutZone, int nNbParametre, CVM* pclVM);
  // Declares variable nIndice from its description; pParam is the passed
  // parameter's slot (null for a local or a parameter not passed). False
  // with the machine's error filled. On success *ppclVariable (when given)
  // receives what stands for the variable (null: an untyped parameter not
  // passed, which waits for its default).
  bool bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM, unsigned int nOption,
                          CGeneriqueObjet** ppclVariable = nullptr);
  // Gives variable nIndice (a parameter that was not passed) the default
  // value the treatment computed into pValeur: an untyped parameter gets a
  // variable of the value's type (a dynamic value's for no value); the
  // variable is reset to its default, initialised and assigned. False with
  // the error filled.
  bool bValeurParamDefaut(int nIndice, CSLevel* pValeur, CVM* pclVM);
  int nGetEtat() const { return m_nEtat; }
  void SetEtat(int n) { m_nEtat = n; }
  // Sets variable i (a reference is taken when bReference).
  void SetVariable(int i, CGeneriqueObjet* pcl, bool bReference);

  // ---- Names.
  // The variable of that name (one reference more), or null: the dynamic
  // blocks from the newest, then the declared variables in order (those
  // that report themselves unavailable are passed over).
  CGeneriqueObjet* piGetVarNom(const CNomStandard& clNom, CVM* pclVM = nullptr) const;
  // The object when it is one of the manager's own variables, else null.
  CGeneriqueObjet* pclGetVariable(const CGeneriqueObjet* pcl) const;
  const wchar_t* pszGetNom(int i) const;

  // ---- Blocks declared at run time (state 3 while one is open).
  void StartDeclareDynamique(int nNb, u32 nTailleZone);
  bool bDeclareVarDynamique(const CDescVariable* pclDesc, CVM* pclVM);
  void EndDeclareDynamique();
  int nGetNbBlocDynamique() const { return static_cast<int>(m_tabDynamique.size()); }

  // Ends the manager: the variables it declared end their values; it is
  // marked ended (its variables stay until Libere).
  void Termine(CVM* pclVM);
  bool bTermine() const { return m_bTermine; }
  // Frees the variables.
  void Libere();

  // Ends the value of a variable (its TermVar: a class instance runs its
  // destructor). Until variables are built, the value object frees what it
  // holds (vbLibereDynamique).
  static void s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM);

 private:
  void __SetNom(int i, const CDescVariable* pclDesc);
  // The declared array or associative array description against the
  // slot's: false with 2337, 2338, 2339 or 3211.
  static bool __bDescriptionCompatible(const CTypeCommun& clDeclare, const CSLevel* pParam, unsigned int nOption,
                                       CXError* pclErreur);
  std::vector<CGeneriqueObjet*> m_tabVariable;
  std::vector<std::wstring> m_tabNom;   // the names as declared
  std::vector<std::wstring> m_tabCle;   // their standard forms
  std::unique_ptr<CGestDynVar> m_pclDynamiqueEnCours;
  std::vector<std::unique_ptr<CGestDynVar>> m_tabDynamique;  // in declaration order
  std::vector<u8> m_tabPropre;   // 1: a reference held; 2: declared here (ended by Termine)
  std::vector<u8> m_tabZone;     // the packed variables' values
  std::vector<std::unique_ptr<u8[]>> m_tabMemoire;  // the other declared variables' values
  int m_nEtat = ETAT_CONSTRUIT;
  bool m_bHashTable = false;
  bool m_bTermine = false;
};

}  // namespace vj
