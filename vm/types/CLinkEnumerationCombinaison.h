// Links of compiled code to enumeration and combination types. Compiled
// code never names a value or an option: it names a link number of the
// element being run and a position in that link. A link carries the type's
// qualified name, the name of the component that declares it (empty for
// the running project) and the member names the code uses, in the order
// the code numbers them. On first use the link finds its type through the
// linker's class loader and turns the names into a table of values or
// options; a name the type does not have (or no longer has) becomes an
// unknown member, reported only when the code uses it. The one home of the
// link data's stored form.
//
// Link data, at the link's position in the linker's buffer (little-endian;
// "section" and "string" as in CEnumerationCombinaisonCommun.h):
//   section { u32 N; N x section { string member name } }
// The development environment writes each name with vbSerialiseLinkMembre.
// A reader takes N only as far as the section can hold (a name takes at
// least 4 bytes) and refuses data cut short or reading past a section: the
// link then stays unresolved (an internal error of the machine, place 1186
// for an enumeration link, 1188 for a combination link, is reported).
//
// Resolution (vbVerifieValidite): a link is unresolved until its first
// success; then its type and its table stay fixed. The type is looked up by
// the link's two names (missing: 1186 or 1188 with the link's name, and a
// later use tries again); each name gives the first value or option, in
// table order, declared by the type itself (inherited members are reached
// through the link to the type that declares them), else an unknown member
// that the link owns. Uses: a position outside the table gives 1004, an
// unknown member 1187 (enumeration) or 1189 (combination).
//
// Threads: resolutions run under the linker's lock; a resolved link is read
// without it (the type is published after the table).
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CBaseTypeUtilisateur;
class CCombinaisonExec;
class CDynamicLinker;
class CEnumerationExec;
class CLinkCombinaison;
class CLinkEnumeration;
class CObjetCombinaison;
class COptionCombinaisonExec;
class CValeurEnumerationExec;
class CVJBuffer;
class CXError;

class CLinkBase {
 public:
  CLinkBase(const CLinkBase&) = delete;
  CLinkBase& operator=(const CLinkBase&) = delete;

  // True when the link is resolved, now or before.
  virtual bool vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) = 0;
  virtual ~CLinkBase() = default;

  const CTString& clGetNom() const noexcept { return m_clNom; }
  const CTString& clGetComposante() const noexcept { return m_clComposante; }
  // The position of the link's data in the linker's buffer.
  u32 nGetPosition() const noexcept { return m_nPosition; }
  void SetPosition(u32 n) noexcept { m_nPosition = n; }

 protected:
  // Takes both strings over (the caller's are left empty).
  CLinkBase(CTString& clNom, CTString& clComposante) {
    m_clNom.Transfert(clNom);
    m_clComposante.Transfert(clComposante);
  }

  CTString m_clNom;
  CTString m_clComposante;
  u32 m_nPosition = 0;
};

class CLinkType : public CLinkBase {
 public:
  // The resolved type's description part; null while unresolved.
  virtual CBaseTypeUtilisateur* vpclGetCBaseTypeUtilisateur() const = 0;
  virtual CEnumerationExec* vpclGetCEnumerationExec() const = 0;
  virtual CLinkEnumeration* vpclGetCLinkEnumeration() = 0;
  virtual CCombinaisonExec* vpclGetCCombinaisonExec() const = 0;
  virtual CLinkCombinaison* vpclGetCLinkCombinaison() = 0;

 protected:
  using CLinkBase::CLinkBase;
};

template <class T>
class CTLinkType : public CLinkType {
 public:
  bool vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) override;
  T* pclGetType() const noexcept { return m_pclType.load(std::memory_order_acquire); }

 protected:
  CTLinkType(CTString& clNom, CTString& clComposante) : CLinkType(clNom, clComposante) {}
  // Resolves the link. REQUIRES: the linker's lock is held; the link is
  // unresolved.
  virtual bool __vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) = 0;
  // Reads the names of the link data: each becomes a member through f; false
  // for damaged data.
  template <class F>
  static bool __s_bLitNoms(CVJBuffer& buffer, F f);

  std::atomic<T*> m_pclType{nullptr};  // the class loader keeps it alive
};

class CLinkEnumeration final : public CTLinkType<CEnumerationExec> {
 public:
  CLinkEnumeration(CTString& clNom, CTString& clComposante) : CTLinkType(clNom, clComposante) {}
  ~CLinkEnumeration() override;

  CBaseTypeUtilisateur* vpclGetCBaseTypeUtilisateur() const override;
  CEnumerationExec* vpclGetCEnumerationExec() const override { return pclGetType(); }
  CLinkEnumeration* vpclGetCLinkEnumeration() override { return this; }
  CCombinaisonExec* vpclGetCCombinaisonExec() const override { return nullptr; }
  CLinkCombinaison* vpclGetCLinkCombinaison() override { return nullptr; }

  // The value at position n; null with 1004 outside the table, with 1187
  // for an unknown value.
  CValeurEnumerationExec* pclGetValeur(int n, CXError* pclErreur) const;
  int nGetNbValeur() const noexcept { return static_cast<int>(m_tabValeur.size()); }

 private:
  bool __vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) override;

  std::vector<CValeurEnumerationExec*> m_tabValeur;  // one per name
  std::vector<CValeurEnumerationExec*> m_tabInconnue;  // the unknown values made here, owned
};

class CLinkCombinaison final : public CTLinkType<CCombinaisonExec> {
 public:
  CLinkCombinaison(CDynamicLinker& clLinker, CTString& clNom, CTString& clComposante)
      : CTLinkType(clNom, clComposante), m_clLinker(clLinker) {}
  ~CLinkCombinaison() override;

  CBaseTypeUtilisateur* vpclGetCBaseTypeUtilisateur() const override;
  CEnumerationExec* vpclGetCEnumerationExec() const override { return nullptr; }
  CLinkEnumeration* vpclGetCLinkEnumeration() override { return nullptr; }
  CCombinaisonExec* vpclGetCCombinaisonExec() const override { return pclGetType(); }
  CLinkCombinaison* vpclGetCLinkCombinaison() override { return this; }

  // The value the option at position n stands for, with one reference for
  // the caller; null with 1004 outside the table, 1189 for an unknown
  // option.
  CObjetCombinaison* pclGetObjetCombinaison(int n, CXError* pclErreur) const;
  int nGetNbOption() const noexcept { return static_cast<int>(m_tabOption.size()); }
  // Entry n as it stands (an unknown option included); null outside.
  COptionCombinaisonExec* pclGetOption(int n) const noexcept {
    return n >= 0 && n < nGetNbOption() ? m_tabOption[static_cast<std::size_t>(n)] : nullptr;
  }
  CDynamicLinker& clGetLinker() const noexcept { return m_clLinker; }

 private:
  bool __vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) override;

  CDynamicLinker& m_clLinker;
  std::vector<COptionCombinaisonExec*> m_tabOption;  // one per name
  std::vector<COptionCombinaisonExec*> m_tabInconnue;  // the unknown options made here, owned
};

}  // namespace vj
