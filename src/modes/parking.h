#pragma once
// The box sequence of a multi-box parking level: one box is the target at a time; when
// its fill bar runs full the next box lights up, until the last one ends the level.
// Also the helpers every parking box shares: the car's damping, the fill bar on screen,
// the box counter and the finish scene, and the counter's own label behaviour.

#include "core/core.h"
#include "render/material.h"

#include <string>
#include <vector>

namespace kb {

class Image;
class Text;

class Parking : public Behaviour {
    KB_BEHAVIOUR(Parking)
public:
    static inline Handle<Parking> instance;

    Material greenParkingArrowMat, greenParkingSquareMat;   // the target box with the car in it
    Material beforeParkingArrowMat, beforeParkingSquareMat; // the target box
    Material afterParkingArrowMat, afterParkingSquareMat;   // a box already done
    bool isMultiParking = false;                            // kept for scene data; unused
    bool useArrowHelp = false;                              // guide paths between boxes
    std::vector<GameObject*> arrowHelpPath;                 // guide path toward box k at index k
    std::vector<GameObject*> parkingSpot;                   // the boxes in driving order
    int currentSpot = 0;                                    // the box to drive to = boxes done

    void awake() override;

    // The target box takes the look of a box with the car in it.
    void makeGreen();
    // The target box is done: the next one becomes the target.
    void nextSpot();

    int spotCount() const { return int(parkingSpot.size()); }

private:
    void paintSpot(int index, const Material& arrowMat, const Material& squareMat);
    void setSpotCollider(int index, bool enabled);
    void setSpotGate(int index, bool active);
    void setAnimateArrow(int index, bool shown);
    void targetSpot(int index);
    GameObject* spot(int index) const;
};

// The box counter's label: each time the counter is shown it reads the level's real count,
// "0/N", also before the parking zone (and so its sequence) wakes: on a route level the
// zone appears only after the last checkpoint.
class ParkingCountLabel : public Behaviour {
    KB_BEHAVIOUR(ParkingCountLabel)
public:
    void onEnable() override;
};

// What the boxes share. Each call logs and does nothing when its scene object is absent.
namespace parking {

// The fill bar gains this much per rendered frame, whatever the time scale, so that a
// full bar takes 67 frames.
inline constexpr float kFillPerFrame = 0.015f;

// Linear drag of the player car's rigid body.
void setCarDamping(float drag);
// The image on the first child of the gameplay manager's parkingBar.
Image* fillBar();
void setFill(float amount);
// One frame of a running bar; returns whether it is full.
bool runFillBar();
void showParkingBar();
void hideParkingBar();
// Plays "Parking Count Animation" on the gameplay manager's parkingCount.
void playCountAnimation();
// The label under parkingCount, e.g. "1/3".
void setCountText(int done, int total);
// The boxes of a level's mission object: its sequence's boxes, else 1 for a lone box
// (neon or classic), else 0.
int boxCount(const GameObject* mission);
// The camera glide around the parked car; `owner` schedules "carParked" after 4 s.
void startFinishScene(Behaviour& owner);
// Ends the level through the gameplay manager.
void completeLevel();
void hideArrow();
void showArrow();

} // namespace parking

} // namespace kb
