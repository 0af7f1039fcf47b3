// CKLCommunClass: the description of a class or structure of the language,
// and of a native (component) class: the description that type descriptors
// of types 35, 36, 37, 111, 0x1024, 0x1025 and 0x106F link.
//
// What the types' layer needs of it: the class name, the end of a native
// class description, the full type identifier written for a native class,
// its name in a language, and the identity of two descriptions. The classes'
// own home builds the members, instances and the rest on this base.
#pragma once

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/types/CBaseTypeStructure.h"

namespace vj {

class CListeAttributCommun;

class CKLCommunClass : public CBaseTypeStructure {
 public:
  // The class name (case kept; compared as it stands).
  const CTString& clGetNom() const noexcept { return m_clNom; }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }

  // Ends a native class description (its component links) when the type
  // description that named it is ended.
  virtual void Termine() = 0;
  // The full type identifier of a native class ("+:000:9:VM:MembreVariant").
  virtual const wchar_t* vpszGetTypeIDComplet() const = 0;
  // The class's name as shown in a language.
  virtual const wchar_t* vpszGetNomLangue(eLANGUE eLangue) const = 0;
  // Whether another class description describes the same class.
  virtual bool vbDescriptionIdentique(const CKLCommunClass& autre) const = 0;

  // A method of the class by name: whether it is global (static), the
  // element identifier and treatment number of its code. Null when the
  // class has none of that name (classes without methods here).
  struct STInfoMethode {
    bool bGlobale = false;
    u64 nIdElement = 0;
    u32 nTraitement = 0;
  };
  virtual const STInfoMethode* _pclGetInfoMethode(const wchar_t* pszNom) const;
  // The attributes declared on the class (kind 4: its instances run with a
  // database context of their own, copied in the attribute's mode); null
  // when it declares none.
  virtual const CListeAttributCommun* vpclGetAttributs() const { return nullptr; }

  // The number of derivation steps from this class up to an ancestor (1
  // for a direct base class); 0 when it is not one of its ancestors.
  virtual int nEstAncetre(const CKLCommunClass* pclAncetre) const {
    (void)pclAncetre;
    return 0;
  }

  // Null only equals null; the same object is identical to itself.
  static bool s_bDescriptionIdentique(const CKLCommunClass* a, const CKLCommunClass* b);

 protected:
  CTString m_clNom;
};

}  // namespace vj
