// The Teams tool's public surface.
export { TeamsPage } from "./TeamsPage";
export { splitAnnouncement } from "./announcement";
export { DEMO_CLASS, PARTY_OF_8 } from "./demoRosters";
export { useTeams, createTeamsStore, isTeamsConfiguration, type TeamsStore } from "./teamsStore";
export { parseRoster, cleanRosterNames } from "./roster";
export { splitSize, namesAfterSplit, type TeamNamer } from "./split";
export { readTeamsState, teamsStateText, type TeamsState } from "./teamsState";
export { teamsCloudAdapter } from "./cloudAdapter";
