// ILangageCommun: the machine's view of the properties that every component
// declares, merged by name into generic properties, for the other parts of
// the machine and the dynamic compiler. Called by slot: the order is fixed.
//
// A generic property lives as long as the registry that gives it. A name
// comes back as the registry's own text (not to be freed).
#pragma once

namespace vj {

class ILangageProprieteGenerique;
enum eFAMILLEPROP : int;

class ILangageCommun {
 public:
  // The generic property of a name (standard forms compared); null when
  // none or for an empty name.
  virtual ILangageProprieteGenerique* piGetGenericProperty(const wchar_t* pszNom) = 0;
  // The walk over the generic properties that have a property of the
  // family: the first restarts it; null at the end.
  virtual ILangageProprieteGenerique* piGetFirstPropertyFamille(eFAMILLEPROP eFamille) = 0;
  virtual ILangageProprieteGenerique* piGetNextPropertyFamille(eFAMILLEPROP eFamille) = 0;
  // The name in a language (0 French, 1 English, 2 Chinese, -1 the
  // machine's internal one) of a property by number, from the reader of the
  // family or of the component: null without reader, the empty text when
  // the property or its name is missing.
  virtual const wchar_t* pszGetNomProprieteFamille(eFAMILLEPROP eFamille, int nPropriete, int nLangue) = 0;
  virtual const wchar_t* pszGetNomProprieteDLL(int nComposante, int nPropriete, int nLangue) = 0;
  virtual ILangageProprieteGenerique* piGetFirstPropertyDLL_OBSOLETE() = 0;  // null
  virtual ILangageProprieteGenerique* piGetNextPropertyDLL_OBSOLETE() = 0;   // null

 protected:
  ~ILangageCommun() = default;
};

}  // namespace vj
