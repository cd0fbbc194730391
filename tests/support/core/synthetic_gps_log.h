#pragma once
// A synthetic GPS log of laps round an oval (two straights, two right-hand turns), sampled at
// 25 Hz as a GPS logger records it: lap counter, status, latitude and longitude (1e-7 degree),
// speed (0.01 m/s), lateral acceleration (0.01 g). It fills a sample store directly and is
// written as CSV of the same raw samples for the Python peers.
#include "core/log/log_store.h"

#include <string>
#include <vector>

namespace eSyntheticGps {

// Store slots of the channels (8-bit below 512, 32-bit from 512, 16-bit from 520).
constexpr uint16_t lapSlot = 40, statusSlot = 41, latitudeSlot = 512, longitudeSlot = 513, speedSlot = 520,
                   accYSlot = 521, latGSlot = 522;

struct eOval {
    double straight = 400.0;  // metres
    double radius = 80.0;
    double originLatitude = 50.0800000;  // degrees, the start line's end of straight 1
    double originLongitude = 14.4200000;
    double length() const;
};

struct eOptions {
    eOval oval;
    std::vector<double> lapSpeeds = {30.0, 31.5, 29.0, 32.5, 30.5};  // m/s, one per lap
    std::vector<double> secondHalfSpeeds;  // when given, each lap's speed from half its length
    double leadIn = 15.0;   // seconds driven before the first start-line crossing
    double runOut = 12.0;   // seconds driven after the last one
    int firstCounter = 0;   // the lap counter before the first crossing
    bool withAccY = true;   // else only "zdx.latG" (divider 100) carries the lateral g
    bool withStatus = true;
    // Steps of 40 ms per GPS fix: 1 at 25 Hz, 5 at 5 Hz. Between fixes position, speed and
    // lap counter hold, as the logger stores a slower group.
    int stepsPerFix = 1;
};

struct eSample {
    int32_t lap = 0, status = 0, latitude = 0, longitude = 0, speed = 0, accY = 0;
    double distance = 0;  // the truth: metres driven from the first crossing at this step
};

// The samples of one log, step by step (40 ms).
std::vector<eSample> makeSamples(const eOptions& options);
// East and north of the start line, in metres, at distance s along the oval.
void ovalPosition(const eOval& oval, double s, double& east, double& north);
// East and north in metres of a raw position (1e-7 degree), as makeSamples draws them.
void rawToMetres(const eOval& oval, double latitude, double longitude, double& east, double& north);
// The distance along the oval (0 .. length) of the oval's point nearest to east, north.
double nearestDistance(const eOval& oval, double east, double north);

// A layout naming the channels ("gps.latitude", "zdx.track.lap", ...); the latG channel has
// divider 100.
eLogStoreLayout layout();
// Appends the samples to the store from its current tick count (a log's start) and moves the
// count past them. Returns the start tick.
int32_t appendToStore(eLogStore& store, const std::vector<eSample>& samples, const eOptions& options);
// "step,lap,status,latitude,longitude,speed,accY" and one row per sample; false when not written.
bool writeCsv(const std::string& path, const std::vector<eSample>& samples);

} // namespace eSyntheticGps
