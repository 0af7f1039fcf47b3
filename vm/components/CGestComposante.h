// CGestComposante: the registry of the properties that components declare,
// by property family. A component's properties go to the family of its
// number:
//   component   0 (the machine)            family 2
//               7 (the database engine)    family 1
//               1 (the user interface)     family 3
//              21                          family 4
//              31                          family 5
//              36                          family 6
//              43                          family 7
//               6                          family 8
// Each family files its properties by number (CCommonProperty); the
// properties of every family that share a name are grouped under one
// generic property (CGenericProperty), found by the name's standard form.
//
// The machine's own properties (CComposanteVM's table) are family 2 from
// the start; their names are loaded from the machine's messages (1042 + n)
// the first time a name of that family is looked up.
//
// It is also the type manager of the library shop: each language component
// the shop loads gets a reader of its declarations (CInfoComposante), one
// per component number below 256, made once and kept until the end.
//
// Threads: registration and lookups are serialised by the registry's mutex;
// the property objects it hands out live as long as the registry and are
// read without a lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vm/components/CCommonProperty.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/ITypeManager.h"

namespace vj {

class CNomStandard;

class CGestComposante : public ITypeManager {
 public:
  static constexpr int kNB_LECTEURS = 256;

  CGestComposante();
  CGestComposante(const CGestComposante&) = delete;
  CGestComposante& operator=(const CGestComposante&) = delete;
  ~CGestComposante();

  // The process's registry (made on first use).
  static CGestComposante& s_clGet();
  // The property family of a component; -1 for a component without one.
  static int s_nFamilleComposante(int nComposante) noexcept;

  // Files a property declared by a component, with its names by language
  // (null entries: empty; a property without any name is found by number
  // only). A number already filed in the family is replaced only in the
  // table by number; the property keeps its place under its name. Null for
  // a component without a family.
  CCommonProperty* pclAjoutePropriete(int nComposante, u64 nOptions, u16 nPropriete, const CTypeCommun& clType,
                                      const u8* pbyElements, int nElements, const wchar_t* const* ppszNoms,
                                      int nAssistance = 0);

  // The property of that name in the family (standard forms compared);
  // null when none, or for an empty name.
  CCommonProperty* pclGetCommonPropertyFamille(eFAMILLEPROP eFamille, const CNomStandard& clNom);
  // The property of that number in the family; null for a negative or too
  // large number, or an absent one.
  CCommonProperty* pclGetPropriete(eFAMILLEPROP eFamille, int nPropriete);
  // The generic property of that name; null when none.
  CGenericProperty* pclGetGenericProperty(const CNomStandard& clNom);
  // Visits the family's properties by number from 0 up, skipping absent
  // numbers; a visitor's answer of 1 stops the walk and is the answer;
  // otherwise 0.
  int veVisiteProprieteFamille(eFAMILLEPROP eFamille, CVisiteurProprieteKL* pclVisiteur);

  // ---- readers of the components' declarations
  // Registers what the component of the description declares, once: its
  // reader is made and its functions, constants and variables read. False
  // for a number above 255 or a library without InfoComposante.
  bool vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) override;
  // The reader of a component number; null when none was made.
  CInfoComposante* pclGetInfoComposante(int nComposante);
  // Deletes every reader.
  void SupprimeLecteurs();

 private:
  struct STFamille {
    std::vector<CCommonProperty*> tabParNumero;
    bool bNomsACharger = false;  // the machine's family, names from its messages
  };

  static bool __s_bFamilleValide(eFAMILLEPROP e) noexcept { return e >= 0 && e < kNB_FAMILLEPROP; }
  CCommonProperty* __pclAjoute(int nComposante, eFAMILLEPROP eFamille, u64 nOptions, u16 nPropriete,
                               const CTypeCommun& clType, const u8* pbyElements, int nElements,
                               const wchar_t* const* ppszNoms, int nAssistance);
  void __FileNom(CCommonProperty* pclPropriete, const wchar_t* const* ppszNoms);
  void __ChargeNoms(eFAMILLEPROP eFamille);
  CGenericProperty* __pclGetGenerique(const CNomStandard& clNom);

  std::recursive_mutex m_clMutexLecteurs;  // the reader slots
  std::unique_ptr<CInfoComposante> m_tabLecteur[kNB_LECTEURS];
  std::mutex m_clMutex;
  STFamille m_tabFamille[kNB_FAMILLEPROP];
  std::vector<std::unique_ptr<CCommonProperty>> m_tabProprietes;
  std::map<std::wstring, std::unique_ptr<CGenericProperty>> m_tabGenerique;  // by standard name
};

}  // namespace vj
