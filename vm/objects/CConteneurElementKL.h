// Two small value objects through which the interpreter reads and writes
// what is not a variable of its own.
//
// CConteneurElementKL: one element of a language container, optionally
// narrowed to a sub-element given by index or by name (only one of them:
// the second is refused with user error 1151), and optionally to one of its
// standard properties. Reads and writes go to the container's element object
// (CEKLElement) by the table of the .cpp; results 0 true, 0x20001 false
// (reported), otherwise user error 1149 (0x20004, and every failed write) or
// 1150. Elements come from the machine's per-thread recycling pools
// (CRecyclageThread.h).
//
// CObjetAccesseurValeur: a named member of an object that a component
// implements; reads and writes go to the component's value interface
// (IObjetValeur) by name. A component that asks for a dynamic value gets the
// member read into one (then converted into the slot) or, when writing, the
// slot's value as one. Failures: user errors 1150 (read) and 1149 (write);
// a component's own reports pass through.
#pragma once

#include "include/IKLSousElement.h"
#include "include/IObjetValeur.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CEKLElement;

class CConteneurElementKL : public CObjetAvecProprieteStandard, public IKLSousElement {
 public:
  // Flags.
  static constexpr u32 kFLAG_NOM = 0x1;
  static constexpr u32 kFLAG_INDICE = 0x2;
  static constexpr u32 kFLAG_DEJA_DEFINI = 0x10000;
  static constexpr u32 kMASQUE_TYPE_SOUS_ELEMENT = 0xFF;
  static constexpr u32 kMASQUE_TYPE_CONTENU = 0xFF00;

  // Takes one reference on the element object. REQUIRES: not null.
  explicit CConteneurElementKL(CEKLElement* piElement);
  // Property, element object (one more reference), flags, index and name
  // (shared).
  explicit CConteneurElementKL(const CConteneurElementKL* pcl);

  int eGetType() override { return TYPE_CONTENEUR_ELEMENT; }
  unsigned short vwGetFullType(CVM*) override { return 31; }
  CGeneriqueObjet* vpiCopie() override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

  bool bSetIndiceSousElement(int nIndice, CXError* pclErreur);
  bool bSetNomSousElement(const wchar_t* pszNom, CXError* pclErreur);

  // IKLSousElement.
  int vnGetVersionIKLSousElement() override { return 1; }
  unsigned int vnGetInformation() override { return m_nFlags; }
  int vnGetTypeSousElement() override { return static_cast<int>(m_nFlags & kMASQUE_TYPE_SOUS_ELEMENT); }
  const wchar_t* vpszGetNomSousElement() override { return m_clNom.pszGet(); }
  int vnGetIndiceSousElement() override { return m_nIndice; }
  int vnGetTypeContenu() override { return static_cast<int>(m_nFlags & kMASQUE_TYPE_CONTENU); }
  int vnGetIndiceContenu() override { return -1; }
  const CAny* vpiGetCleContenu() override { return nullptr; }

  // An element interface result: 0 true; 0x20001 false; 0x20004 user error
  // 1149; any other, user error nErreur.
  static bool __s_bTraiteResultatKL(unsigned int nErreur, int nResultat, CXError* pclErreur);

  // ---- Per-thread recycling of the objects' memory (the pool functions of
  // TRecyclage): InitRecyclage records the class's pool and thread key and
  // prepares the pool of the table in use (empty, at most nMaximum free
  // blocks); TermRecyclage frees the pool's blocks.
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CConteneurElementKL>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CConteneurElementKL>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CConteneurElementKL>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CConteneurElementKL>::Libere(p, n); }
  // The blocks waiting in the class's pool of the table in use.
  static int s_nGetNbRecycle() noexcept;

 protected:
  ~CConteneurElementKL() override;

 private:
  CEKLElement* m_piElement;  // one reference held
  u32 m_nFlags = 0;
  i32 m_nIndice = -1;
  CXYString<wchar_t> m_clNom;  // shared; empty when none
};

class CObjetAccesseurValeur : public CObjetBase {
 public:
  // Takes one reference on the interface and copies the name. REQUIRES: the
  // interface is not null.
  CObjetAccesseurValeur(IObjetValeur* piValeur, const wchar_t* pszNom);

  int eGetType() override { return TYPE_ACCESSEUR_VALEUR; }
  unsigned short vwGetFullType(CVM*) override { return 31; }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  const wchar_t* pszGetNom() const { return m_clNom.pszGet(); }

 protected:
  ~CObjetAccesseurValeur() override;

 private:
  IObjetValeur* m_piValeur;  // one reference held
  CTString m_clNom;
};

}  // namespace vj
