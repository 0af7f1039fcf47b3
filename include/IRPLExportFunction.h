// IRPLExportFunction: the replication functions of the replication
// component (object 183 "RPLExportFunction" of component 18), as the Java
// bridge calls them for a Java program. The component is outside the
// system: only these slots, their arguments and their results bind; the
// meaning of the integers and of the replication values is the
// component's.
//
// Strings may be null (a null Java string) or empty. Slot 6 receives the
// values for the time of the call: it copies what it keeps.
#pragma once

namespace vj {

class CAny;
class CXError;
class IJNISablier;
class IQBContextExtended;

class IRPLExportFunction {
 public:
  virtual void Release() = 0;                                                       // 0
  virtual void Init(IQBContextExtended* piContexte) = 0;                            // 1
  // The last error of the component, or null.
  virtual CXError* pclGetLastError() = 0;                                           // 2
  virtual CAny clReplicInfo(const wchar_t* psz, int n) = 0;                         // 3
  virtual bool bReplicOuvre(const wchar_t* psz1, const wchar_t* psz2) = 0;          // 4
  virtual bool bReplicOuvre(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, const wchar_t* psz4,
                            const wchar_t* psz5) = 0;                               // 5
  virtual bool bReplicInitialise(const wchar_t* psz, int nValeurs, const CAny* pValeurs) = 0;  // 6
  virtual bool bReplicSynchronise(const wchar_t* psz, int n, IJNISablier* piSablier) = 0;      // 7
  virtual bool bHCreeReplicaMaitre(const wchar_t* psz) = 0;                         // 8
  virtual int nHCreeReplicaAbonne(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, long long ll,
                                  const wchar_t* psz5) = 0;                         // 9
  virtual bool bHCreeReplicaTransportable(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                          const wchar_t* psz4) = 0;                 // 10
  virtual int nHGereReplication(int n) = 0;                                         // 11
  virtual int nHRecreeReplicaAbonne(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) = 0;  // 12
  virtual bool bHRplDeclareLiaison(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                   const wchar_t* psz4) = 0;                        // 13
  virtual void HRplPasse(const wchar_t* psz) = 0;                                   // 14
  virtual bool bHSynchroniseReplica(const wchar_t* psz1, const wchar_t* psz2, int n1, int n2) = 0;  // 15
  virtual int nHRplGestionFichier(const wchar_t* psz, int n1, int n2) = 0;          // 16
  virtual int nHRplGestionRubrique(const wchar_t* psz1, const wchar_t* psz2, int n) = 0;  // 17
  // The replication values, read after a transportable replica was made.
  virtual const wchar_t* pszGetVariable18() = 0;                                    // 18
  virtual int nGetVariable19() = 0;                                                 // 19
  virtual int nGetVariable20() = 0;                                                 // 20
  virtual int nGetVariable21() = 0;                                                 // 21
  virtual const wchar_t* pszGetVariable22() = 0;                                    // 22
  virtual const wchar_t* pszGetVariable23() = 0;                                    // 23
  virtual int nGetVariable24() = 0;                                                 // 24
  virtual int nGetVariable25() = 0;                                                 // 25

 protected:
  ~IRPLExportFunction() = default;
};

}  // namespace vj
