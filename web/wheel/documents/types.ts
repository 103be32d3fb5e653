import type { DrawRecord, RecordInputs } from "../../engine";

/** Per-entry display overrides; absent fields use the wheel's sizes. */
export interface EntryVisual {
  /** Label size on the wheel, 7 to 30 px. */
  readonly wheelFontSize?: number;
  /** Label size on a slot reel, 12 to 40 px. */
  readonly slotFontSize?: number;
}

export interface WheelEntry {
  readonly id: string;
  readonly text: string;
  readonly weight: number;
  readonly enabled: boolean;
  readonly color?: string;
  readonly imageUrl?: string;
  readonly sortOrder: number;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly visual: EntryVisual;
}

export interface BackgroundAttribution {
  readonly providerId: string;
  readonly providerName: string;
  readonly creator: string;
  readonly licenseName: string;
  readonly attributionText: string;
  readonly creatorUrl?: string;
  readonly landingUrl?: string;
  readonly licenseUrl?: string;
  readonly notice?: string;
}

export interface PageBackground {
  readonly type: "solid" | "gradient" | "image";
  readonly color: string;
  readonly from: string;
  readonly to: string;
  readonly imageUrl: string;
  readonly attribution?: BackgroundAttribution;
}

export type SegmentStyle = "gloss" | "flat" | "gradient";
export type LabelMode = "auto" | "all" | "none";
export type SoundPack = "classic" | "arcade" | "casino" | "wooden" | "soft";
export type RemovalStrategy = "disable" | "delete";

export interface WheelSettings {
  readonly colorPalette: readonly string[];
  readonly spinDurationMs: number;
  readonly removeWinnerOnSpin: boolean;
  readonly removalStrategy: RemovalStrategy;
  readonly weightedEntries: boolean;
  readonly raffleMode: boolean;
  readonly winnerCount: number;
  readonly allowDuplicateWinners: boolean;
  readonly allowDuplicates: boolean;
  readonly textSize: number;
  readonly wrapWheelText: boolean;
  readonly slotTextSize: number;
  readonly slotRowHeight: number;
  readonly soundEnabled: boolean;
  readonly spinForEachWinner: boolean;
  readonly segmentStyle: SegmentStyle;
  readonly labelMode: LabelMode;
  readonly fontFamily: string;
  readonly soundPack: SoundPack;
  readonly lockAspectRatio: boolean;
  readonly pageBackground?: PageBackground;
  readonly centerLogoUrl?: string;
  readonly customTickSoundId?: string;
  readonly customWinSoundId?: string;
}

/** One winner of one spin, newest first in a wheel's history. */
export interface HistoryEntry {
  readonly id: string;
  readonly winnerText: string;
  readonly timestamp: string;
  readonly wheelId: string;
  readonly wheelTitle: string;
  readonly spinNumber: number;
  readonly entryCount: number;
  readonly winnerRemoved: boolean;
  readonly winnerEntryId?: string;
  readonly place?: number;
  readonly record?: DrawRecord;
  /** Dropped from older stored entries to keep the library small. */
  readonly recordInputs?: RecordInputs;
}

export interface Wheel {
  readonly id: string;
  readonly title: string;
  readonly iconId: string;
  readonly entries: readonly WheelEntry[];
  readonly settings: WheelSettings;
  readonly history: readonly HistoryEntry[];
  readonly enabled: boolean;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly folder?: string;
  readonly tags: readonly string[];
  readonly cloudId?: string;
  readonly cloudSyncedAt?: string;
  readonly cloudUpdatedAt?: string;
  readonly localOnly?: boolean;
}

/** A wheel's own content: the record without this device's cloud link fields. */
export type WheelContent = Omit<
  Wheel,
  "cloudId" | "cloudSyncedAt" | "cloudUpdatedAt" | "localOnly"
>;

export interface SavedPalette {
  readonly id: string;
  readonly name: string;
  readonly colors: readonly string[];
}
