package talmor.vjjava.database.qb.rpl;

import talmor.vjjava.core.VJObjet;

/** The replication natives, and the replication values the bridge pushes back. */
public final class VJRPL {
  private VJRPL() {}

  /** What the last initVariableRPL received, "|"-separated. */
  public static String variables = "";

  public static void initVariableRPL(String s18, int n19, int n21, int n20, int n24, int n25, String s22, String s23) {
    variables = s18 + "|" + n19 + "|" + n21 + "|" + n20 + "|" + n24 + "|" + n25 + "|" + s22 + "|" + s23;
  }

  public static native long jniRPLContext(long contexte);
  public static native void jniFreeRPLContext(long rpl);
  public static native String jniGetLastError(long rpl);
  public static native int jniGetLastErrorLevel(long rpl);
  public static native String jniReplicInfo(long rpl, String s, int n);
  public static native boolean jniReplicOuvre(long rpl, String s1, String s2);
  public static native boolean jniReplicOuvre(long rpl, String s1, String s2, String s3, String s4, String s5);
  public static native boolean jniReplicInitialise(long rpl, String s, VJObjet[] valeurs);
  public static native boolean jniReplicSynchronise(long rpl, String s, int n, Object sablier);
  public static native boolean jniHCreeReplicaMaitre(long rpl, String s);
  public static native int jniHCreeReplicaAbonne(long rpl, String s1, String s2, String s3, int n, String s5);
  public static native boolean jniHCreeReplicaTransportable(long rpl, String s1, String s2, String s3, String s4);
  public static native int jniHGereReplication(long rpl, int n);
  public static native int jniHRecreeReplicaAbonne(long rpl, String s1, String s2, String s3);
  public static native boolean jniHRplDeclaraLiaison(long rpl, String s1, String s2, String s3, String s4);
  public static native void jniHRplPasse(long rpl, String s);
  public static native boolean jniHSynchroniseReplica(long rpl, String s1, String s2, int n1, int n2);
  public static native int jniHRplGestionFichier(long rpl, String s, int n1, int n2);
  public static native int jniHRplGestionRubrique(long rpl, String s1, String s2, int n);
}
