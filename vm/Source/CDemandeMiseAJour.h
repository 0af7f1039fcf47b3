// CDemandeMiseAJour: a request visiting the pending interface updates. An
// interface element and an associated object of a machine are both handed
// to the request's own treatment (veTraite, defined by each request); an
// associated class instance is passed over (2).
#pragma once

namespace vj {

class CInstanceClasse;
class CVM;

class CDemandeMiseAJour {
 public:
  static constexpr int kPASSE = 2;  // answer for a class instance

  CDemandeMiseAJour() = default;
  CDemandeMiseAJour(const CDemandeMiseAJour&) = delete;
  CDemandeMiseAJour& operator=(const CDemandeMiseAJour&) = delete;
  virtual ~CDemandeMiseAJour() = default;

  virtual int veElementIHM(CVM* pclVM) { return veTraite(pclVM); }
  virtual int veObjetAssocie(CVM* pclVM) { return veTraite(pclVM); }
  virtual int veObjetAssocie(CInstanceClasse* /*pclInstance*/) { return kPASSE; }
  // The request's treatment of a machine's element or object.
  virtual int veTraite(CVM* pclVM) = 0;
};

}  // namespace vj
