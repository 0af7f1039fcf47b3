package talmor.vjjava.tests;

/** The stand-in replication component (tests/support/bibliotheques/ReplicationEnregistree.cpp). */
public final class ReplicationEnregistree {
  private ReplicationEnregistree() {}

  /** Registers the loaded library with the started machine as component 18. */
  public static native boolean installe(String cheminMachine);

  /** The calls the component received, one a line. */
  public static native String journal();
}
