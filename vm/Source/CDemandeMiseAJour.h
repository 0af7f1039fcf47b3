// CDemandeMiseAJour: a request visiting the pending interface updates. An
// interface element and an associated object of a machine are both handed
// to the request's own treatment (__veOperationMiseAJour, defined by each request); an
// associated class instance is passed over (2).
#pragma once

namespace vj {

class CInstanceClasse;
class CSLevel;
class CVM;
class CXError;

class CDemandeMiseAJour {
 public:
  static constexpr int kPASSE = 2;  // answer for a class instance

  CDemandeMiseAJour() = default;
  CDemandeMiseAJour(const CDemandeMiseAJour&) = delete;
  CDemandeMiseAJour& operator=(const CDemandeMiseAJour&) = delete;
  virtual ~CDemandeMiseAJour() = default;

  virtual int veElementIHM(CVM* pclVM) { return __veOperationMiseAJour(pclVM); }
  virtual int veObjetAssocie(CVM* pclVM) { return __veOperationMiseAJour(pclVM); }
  virtual int veObjetAssocie(CInstanceClasse* /*pclInstance*/) { return kPASSE; }
  // The request's treatment of a machine's element or object: 1 done, 3
  // failed.
  virtual int __veOperationMiseAJour(CVM* pclVM) = 0;
};

// The two interface update operations of the language, over the same
// parameters: queue a request for each machine (the queue keeps its own
// copies), or run the machine's update treatment at once.
class CDemandeMiseAJourParametre : public CDemandeMiseAJour {
 public:
  CDemandeMiseAJourParametre(CSLevel* pclParam, int nNbParam, CXError* pclErreur)
      : m_pclParam(pclParam), m_nNbParam(nNbParam), m_pclErreur(pclErreur) {}

 protected:
  CSLevel* m_pclParam;
  int m_nNbParam;
  CXError* m_pclErreur;
};

class CAjouteDemandeMiseAJour final : public CDemandeMiseAJourParametre {
 public:
  using CDemandeMiseAJourParametre::CDemandeMiseAJourParametre;
  int __veOperationMiseAJour(CVM* pclVM) override;
};

class CExecuteMiseAJour final : public CDemandeMiseAJourParametre {
 public:
  using CDemandeMiseAJourParametre::CDemandeMiseAJourParametre;
  int __veOperationMiseAJour(CVM* pclVM) override;
};

}  // namespace vj
