#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders a small poster on a one-machine Slurm cluster (munge, slurmctld and slurmd
# started here, on ports and folders of their own) with the poster script, and compares
# it with the picture rendered on this machine alone. Exits 77 (skipped, with the reason
# printed) only where the daemons cannot be had or started.
#   slurm_poster_test.sh ZORVE FARM_SCRIPTS_FOLDER
set -euo pipefail
zorve=$1
scripts=$2

skip() {
    echo "SKIPPED: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "starting munge and Slurm needs root"
# The farm_tools set-up installs them; without them there is nothing to start.
for tool in munged slurmctld slurmd sbatch; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || skip "$tool is not installed (slurm-wlm, munge)"
done

work=$(mktemp -d /tmp/zorve-slurm.XXXXXX)
chmod 755 "$work"
pids=()
finish() {
    local status=$?
    # Jobs still queued or running go first, so that no job step outlives its daemon.
    [ -f "$work/slurm.conf" ] && scancel --quiet --user="$(id -un)" 2>/dev/null || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ $status -ne 0 ] && [ $status -ne 77 ]; then
        for log in "$work"/*.log "$work"/poster.png-tiles/*.log; do
            [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
        done
    fi
    rm -rf "$work"
    exit $status
}
trap finish EXIT

# munge: a key and a socket of its own, run as the munge user.
mkdir -m 755 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
chown -R munge:munge "$work/munge"
setpriv --reuid=munge --regid=munge --init-groups /usr/sbin/munged --foreground \
    --key-file="$work/munge/munge.key" --socket="$work/munge/munge.socket" \
    --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
    --log-file="$work/munge/munged.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -S "$work/munge/munge.socket" ] && break
    sleep 0.1
done
[ -S "$work/munge/munge.socket" ] || skip "munged did not start: $(tail -n 3 "$work/munge/munged.log" 2>/dev/null)"

# Slurm: this machine is the controller and the only node.
host=$(hostname -s)
port=$((20000 + RANDOM % 20000))
mkdir -p "$work/state" "$work/spool"
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=zorvetest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
# Look at waiting jobs every second: the merge waits for the tiles.
SchedulerParameters=sched_interval=1
SchedulerType=sched/builtin
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=1000 State=UNKNOWN
PartitionName=zorve Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
/usr/sbin/slurmctld -D -i -f "$SLURM_CONF" >/dev/null 2>&1 &
pids+=($!)
/usr/sbin/slurmd -D -f "$SLURM_CONF" >/dev/null 2>&1 &
pids+=($!)
ready=""
for _ in $(seq 100); do
    state=$(sinfo -h -o %T 2>/dev/null || true)
    if [ "$state" = idle ]; then
        ready=yes
        break
    fi
    sleep 0.2
done
[ -n "$ready" ] || skip "Slurm did not start: $(tail -n 3 "$work"/slurm*.log 2>/dev/null | tr '\n' ' ')"

echo "Slurm is up ($SECONDS s)"
picture=(--size 301x203 --location -0.7453,0.1127,650 --bounded)
merge_job=$(ZORVE="$zorve" "$scripts/zorve-slurm-poster" "$work/poster.png" "${picture[@]}" \
    --tiles 5 -- --time=5)
echo "merge job $merge_job ($SECONDS s)"
for _ in $(seq 300); do
    [ -z "$(squeue -h -j "$merge_job" 2>/dev/null)" ] && break
    sleep 0.2
done
[ -z "$(squeue -h -j "$merge_job" 2>/dev/null)" ] || { echo "the poster jobs did not finish"; exit 1; }
[ -f "$work/poster.png" ] || { echo "no poster was joined"; exit 1; }

"$zorve" --render "$work/single.png" "${picture[@]}" --quiet
cmp "$work/poster.png" "$work/single.png"
[ ! -e "$work/poster.png-tiles/tile-1.png" ] || { echo "the tiles were left behind"; exit 1; }
echo "the poster made by Slurm equals the one made here ($SECONDS s)"
