#!/usr/bin/env bash
# Runs deploy/slurm-array.sh on a one-node Slurm started on this machine, and checks that the
# shares together wrote exactly what one process writes, byte for byte. Not part of the test
# suite: it installs slurm-wlm and munge (as root) when they are missing, without letting their
# services start, configures them in a temporary folder, lets them talk on loopback only, stops
# the daemons it started at the end and purges the packages it installed (and only those).
#
#   bash deploy/slurm-local-test.sh [SHARES] [PHOTOS]
#     SHARES  tasks of the array (default 4)
#     PHOTOS  a folder of photographs (default: bench/corpus/jpeg when built, else
#             /usr/share/backgrounds), copied into a small tree of sub-folders
#   KEEP=1 keeps the temporary folder; KEEP_SLURM=1 keeps the packages it installed (the end says
#   how to remove them); VORLANTA_BATCH names the program (default build/vorlanta-batch).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
shares=${1:-4}
photos=${2:-}
if [ -z "$photos" ]; then
  if [ -d bench/corpus/jpeg ]; then photos=bench/corpus/jpeg; else photos=/usr/share/backgrounds; fi
fi
batch=$(readlink -f "${VORLANTA_BATCH:-build/vorlanta-batch}")
[ -x "$batch" ] || { echo "no $batch: run scripts/build.sh first" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "run as root: slurmd and munged are started here" >&2; exit 2; }

apt_install() {
  for _ in $(seq 30); do
    if DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"; then return 0; fi
    sleep 10  # another installer holds the dpkg lock
  done
  return 1
}
installed=()  # the packages this run added, dependencies included: purged at the end
if ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  before=$(dpkg-query -W -f='${Package}\n' | sort)
  # The packages' own services are not started: this run starts its daemons itself.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod +x "$policy"
    trap 'rm -f "$policy"' EXIT
  else
    policy=""
  fi
  apt_install slurm-wlm munge
  [ -z "$policy" ] || { rm -f "$policy"; trap - EXIT; }
  mapfile -t installed < <(comm -13 <(echo "$before") <(dpkg-query -W -f='${Package}\n' | sort))
  echo "installed for this run: ${installed[*]}"
fi

work=$(mktemp -d /tmp/vorlanta-slurm.XXXXXX)
chmod 755 "$work"
conf=$work/slurm.conf
stop() {
  set +e
  cd /  # the work folder goes below, and the packages' scripts want a current folder
  [ -f "$conf" ] && SLURM_CONF=$conf scancel --quiet --user=root 2>/dev/null
  for pidfile in "$work"/slurmd.pid "$work"/slurmctld.pid "$work"/munged.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  sleep 1
  if [ "${KEEP:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
  if [ ${#installed[@]} -eq 0 ]; then
    echo "left installed: nothing (slurm-wlm and munge were there before)"
  elif [ "${KEEP_SLURM:-0}" = 1 ]; then
    echo "left installed (KEEP_SLURM=1): ${installed[*]}"
    echo "remove them with: apt-get purge ${installed[*]}"
  else
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${installed[@]}" >/dev/null
    local left=()
    for package in "${installed[@]}"; do
      dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "^install ok" && left+=("$package")
    done
    echo "purged what this run installed: ${installed[*]}${left:+; left: ${left[*]}}"
    # The packages' maintainer scripts made system users for their daemons; purging keeps them.
    for account in munge slurm; do
      if getent passwd "$account" >/dev/null; then echo "left: the system user $account (deluser --system $account)"; fi
    done
  fi
}
trap stop EXIT

# munge: its own key, socket and logs in the temporary folder.
mkdir -p "$work"/munge
chmod 700 "$work"/munge
dd if=/dev/urandom of="$work"/munge/munge.key bs=1024 count=1 status=none
chmod 400 "$work"/munge/munge.key
munged --force --key-file="$work"/munge/munge.key --socket="$work"/munge/munge.sock \
  --pid-file="$work"/munged.pid --log-file="$work"/munge/munged.log --seed-file="$work"/munge/munge.seed

# Slurm: controller and node on loopback, on ports of their own, state in the temporary folder.
host=$(hostname -s)
node=$(slurmd -C | head -1)  # NodeName=... CPUs=... RealMemory=... as this machine has them
mkdir -p "$work"/state "$work"/spool "$work"/log
cat > "$conf" <<CONF
ClusterName=vorlanta-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.sock
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
${node/NodeName=$host/NodeName=$host NodeAddr=127.0.0.1}
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$conf
slurmctld -f "$conf"
slurmd -f "$conf"
for _ in $(seq 60); do
  sinfo -h -o %T 2>/dev/null | grep -qx idle && break
  sleep 1
done
sinfo

# A tree of real photographs: the files spread over three levels of folders.
tree=$work/photos
i=0
for photo in "$photos"/*.jpg "$photos"/*.jpeg "$photos"/*.png; do
  [ -f "$photo" ] || continue
  case $((i % 4)) in
    0) folder=$tree ;;
    1) folder=$tree/landscape ;;
    2) folder=$tree/landscape/2024 ;;
    *) folder=$tree/people ;;
  esac
  mkdir -p "$folder"
  cp "$photo" "$folder"/
  i=$((i + 1))
done
echo "$i photographs in $tree"

job=(worh --width 640 --subfolders)
echo "one process: $batch ${job[*]} --out $work/one --create-output $tree"
"$batch" "${job[@]}" --out "$work"/one --create-output "$tree" > "$work"/one.txt

cd "$work"
id=$(sbatch --parsable --wait --array=1-"$shares" --export=ALL,VORLANTA_BATCH="$batch" \
  "$repo"/deploy/slurm-array.sh "$tree" "$work"/sharded "${job[@]}")
echo "job array $id: $shares tasks"
sacct >/dev/null 2>&1 || true
for f in vorlanta-"$id"_*.jsonl; do
  echo "$f: $(grep -c '"source"' "$f") pictures, $(tail -1 "$f")"
done

# Every picture done once, and the union of the shares equal to the one process's outputs.
sources=$(cat vorlanta-"$id"_*.jsonl | grep '"source"' | wc -l)
unique=$(cat vorlanta-"$id"_*.jsonl | grep -o '"source":"[^"]*"' | sort -u | wc -l)
one=$(find one -type f | wc -l)
sharded=$(find sharded -type f | wc -l)
echo "pictures done by the shares: $sources ($unique distinct); files written: one process $one, shares $sharded"
if [ "$sources" = "$unique" ] && [ "$one" = "$sharded" ] && diff -r one sharded; then
  echo "SAME: the union of the $shares shares equals one process's run byte for byte"
else
  echo "DIFFERENT" >&2
  exit 1
fi
