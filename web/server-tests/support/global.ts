// With TURNAKI_TEST_DATABASE=postgresql the whole suite runs on a throwaway PostgreSQL cluster.
import type { TestProject } from "vitest/node";
import { startCluster, type Cluster } from "./postgres";

declare module "vitest" {
  export interface ProvidedContext {
    pgUrl: string;
  }
}

export default async function setup(project: TestProject) {
  let cluster: Cluster | undefined;
  if (process.env.TURNAKI_TEST_DATABASE === "postgresql") cluster = await startCluster();
  project.provide("pgUrl", cluster?.url ?? "");
  return () => cluster?.stop();
}
