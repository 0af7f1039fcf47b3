// Values that reach the interpreter from outside the language's variables
// and still behave as value objects:
//
// - CParametreAny (kind 12): a dynamic value owned by someone else (a
//   parameter of a callback or of a component call). Assigning converts
//   the slot into the value's current type and sets the owner's one-byte
//   modified flag (when given); so does every successful increment,
//   decrement or raw write. REQUIRES: the dynamic value (and the flag)
//   outlive the object.
// - CValeurAny (kind 13): a dynamic value the object owns, made when a
//   plain value must be handed to a component as a variable. It cannot be
//   assigned (the root default, 1149).
// - CParametreRequete (kind 8, type ANY): a parameter of a database query,
//   read and written through the database context. It starts with the
//   query's name only; the first member name taken after it names the
//   parameter.
//
// The raw-byte exchange of a dynamic value (s_bRecupereBIN / XML,
// s_bAffecteBIN / XML) works on the text (19) and buffer (28) types only.
// The three classes come from the per-thread recycling pools.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "vm/objects/CObjetBase.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CContexteQB;

class CParametreAny final : public CObjetBase {
 public:
  static constexpr int kPOOL = recyclage::POOL_PARAMETRE_ANY;
  // The place that conversion errors of an assignment name.
  static constexpr int kLIEU_AFFECTE = 86;

  CParametreAny(CAny* pclValeur, signed char* pbModifie) noexcept : m_pclValeur(pclValeur), m_pbModifie(pbModifie) {}
  CParametreAny(const CParametreAny& cl) noexcept
      : CObjetBase(), m_pclValeur(cl.m_pclValeur), m_pbModifie(cl.m_pbModifie) {}

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CParametreAny>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CParametreAny>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CParametreAny>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CParametreAny>::Libere(p, n); }

  int eGetType() override { return TYPE_PARAMETRE_ANY; }
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat, CVM* pclVM,
                       CXError* pclErreur) override;
  bool vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat, CVM* pclVM,
                        CXError* pclErreur) override;
  bool vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;

 private:
  ~CParametreAny() override = default;
  void __Modifie() noexcept {
    if (m_pbModifie != nullptr) *m_pbModifie = 1;
  }

  CAny* m_pclValeur;         // not owned
  signed char* m_pbModifie;  // the owner's flag, or null
};

class CValeurAny final : public CObjetBase {
 public:
  static constexpr int kPOOL = recyclage::POOL_VALEUR_ANY;

  CValeurAny() = default;
  // A value of the same base type, its value copied by its kind.
  CValeurAny(const CValeurAny& cl) : CObjetBase(), m_clValeur(cl.m_clValeur) {}

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CValeurAny>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CValeurAny>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CValeurAny>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CValeurAny>::Libere(p, n); }

  // Fills the owned value from a slot: a control through its value, any
  // other slot through the conversion of typed memory to a dynamic value
  // (mode with bit 0 forced); user error 1053 when it does not convert.
  bool bAffecteValeurInitiale(CSLevel* pclNiveau, int nMode, CVM* pclVM, CXError* pclErreur);
  CAny& clGetValeur() noexcept { return m_clValeur; }

  int eGetType() override { return TYPE_VALEUR_ANY; }
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat, CVM* pclVM,
                        CXError* pclErreur) override;
  bool vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;

  // ---- The raw bytes of a text (19) or buffer (28) value: a null value
  // gives no bytes and size 0; the bytes stay held by the value. Other
  // types: false.
  static bool s_bRecupereBIN(const CAny& clValeur, const unsigned char** ppby, unsigned long* pnTaille);
  static bool s_bRecupereXML(const CAny& clValeur, const unsigned char** ppby, unsigned long* pnTaille) {
    return s_bRecupereBIN(clValeur, ppby, pnTaille);
  }
  // A value of type 19 or 28 takes the bytes (its type set again, null and
  // simple-form flags cleared). Other types: false, the value unchanged.
  static bool s_bAffecteBIN(CAny& clValeur, const unsigned char* pby, unsigned long nTaille);
  static bool s_bAffecteXML(CAny& clValeur, const unsigned char* pby, unsigned long nTaille) {
    return s_bAffecteBIN(clValeur, pby, nTaille);
  }

 private:
  ~CValeurAny() override = default;
  CAny m_clValeur;
};

// What a database context offers for the parameters of its queries.
class CParametreRequete final : public CObjetBase {
 public:
  static constexpr int kPOOL = recyclage::POOL_PARAMETRE_REQUETE;

  CParametreRequete(const wchar_t* pszRequete, const wchar_t* pszParametre, CContexteQB* pclContexte)
      : m_pclContexte(pclContexte), m_sRequete(pszRequete), m_sParametre(pszParametre) {}
  CParametreRequete(const CParametreRequete& cl)
      : CObjetBase(), m_pclContexte(cl.m_pclContexte), m_sRequete(cl.m_sRequete), m_sParametre(cl.m_sParametre) {}

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CParametreRequete>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CParametreRequete>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CParametreRequete>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CParametreRequete>::Libere(p, n); }

  int eGetType() override { return TYPE_PARAMETRE_REQUETE; }
  unsigned short vwGetFullType(CVM*) override { return 31; }
  // With no parameter named yet: the name becomes the parameter's and the
  // object itself is answered (one reference more); else null.
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // The parameter's value; without a parameter name, the query's name as a
  // wide string (null when empty).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  CGeneriqueObjet* vpiCopie() override;

  const wchar_t* pszGetRequete() const { return m_sRequete.pszGet(); }
  const wchar_t* pszGetParametre() const { return m_sParametre.pszGet(); }

 private:
  ~CParametreRequete() override = default;
  CContexteQB* m_pclContexte;
  CTString m_sRequete;
  CTString m_sParametre;
};

}  // namespace vj
